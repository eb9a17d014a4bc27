// An xlsx workbook's sheet: the workbook's list of sheets and their parts, the shared strings,
// the number format of each cell style, then the sheet's columns, cells and merged ranges, and
// its comments. Strings are read from shared strings and inline strings alike (Gnumeric writes
// inline ones, which orcus's own xlsx filter drops).
#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <tuple>

#include "core/utf8.h"
#include "exchange/workbook_reader/readers.h"
#include "exchange/workbook_reader/sheet_builder.h"
#include "exchange/workbook_reader/xml_walk.h"
#include "exchange/workbook_reader/zip_parts.h"

namespace {

// Reads one sheet of an xlsx package into a WorkbookContent. read_xlsx drives it: the workbook
// part gives sheet names and relationship ids, the relationships turn ids into part paths, and the
// shared strings, styles and comments are read before the sheet itself. For each part walk_xml
// calls a handler's open, text and close as elements pass, so what must be remembered between
// calls lives in flags and buffers. SheetHandler resolves each cell against those tables when the
// cell ends and hands it to the SheetBuilder. It takes matched comments out of the map, and
// add_lone_comments adds the ones left over.
struct Relationship {
  std::string type;
  std::string target;
};

// "xl/" and "worksheets/sheet1.xml" as "xl/worksheets/sheet1.xml"; "../x" steps up, "/x" is from
// the root.
std::string part_path(const std::string &directory, std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string path = directory;
  // The directory must be empty or end in a slash. From "xl/worksheets/", "../comments1.xml" drops
  // the last slash, cuts back to "xl/" and gives "xl/comments1.xml". Steps above the root leave
  // the path empty.
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    if (!path.empty()) path.pop_back();
    size_t slash = path.rfind('/');
    path = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  }
  return path + std::string(target);
}

// Keeps the final slash that part_path relies on; a part at the root has the empty directory.
std::string directory_of(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The relationships of a part, by their ids.
struct RelationshipsHandler {
  std::map<std::string, Relationship> found;
  void open(std::string_view name, const XmlAttributes &attributes) {
    if (name == "Relationship")
      found[std::string(attributes.get("Id"))] = {std::string(attributes.get("Type")),
                                                  std::string(attributes.get("Target"))};
  }
  void text(std::string_view) {}
  void close(std::string_view) {}
};

// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". When that part does
// not exist, read gives an empty string, walk_xml returns without parsing, and the map is empty.
std::map<std::string, Relationship> relationships(const ZipParts &zip, const std::string &part) {
  RelationshipsHandler handler;
  walk_xml(
      zip.read(directory_of(part) + "_rels/" + part.substr(directory_of(part).size()) + ".rels"),
      handler);
  return handler.found;
}

// The target of the first relationship whose type ends with the kind ("/sharedStrings").
std::string target_of_kind(const std::map<std::string, Relationship> &relations,
                           const std::string &directory, std::string_view kind) {
  // The map goes by id as text, so "rId10" comes before "rId2", and "first" means first in that
  // order, not in the file's. The slash in the kind makes it match the whole last segment of the
  // type.
  for (const auto &[id, relation] : relations)
    if (std::string_view(relation.type).ends_with(kind))
      return part_path(directory, relation.target);
  return "";
}

struct SheetsHandler {
  std::vector<std::pair<std::string, std::string>> sheets; // name, relationship id
  void open(std::string_view name, const XmlAttributes &attributes) {
    // "r:id" is asked for with its prefix, so only an attribute written with exactly that prefix
    // matches.
    if (name == "sheet")
      sheets.emplace_back(std::string(attributes.get("name")), std::string(attributes.get("r:id")));
  }
  void text(std::string_view) {}
  void close(std::string_view) {}
};

// "_x000D_" is a CR, "_x005F_" the "_" that keeps a literal "_x...": the escape of xlsx texts.
std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    unsigned code = 0;
    // An escape is seven characters, and from_chars must stop exactly at the second underscore, so
    // fewer than four hex digits leave the text as it is. In "_x005F_x000D_" the first seven
    // become "_" and the scan goes on at "x000D_", which no longer starts with an underscore: the
    // result is the literal "_x000D_".
    if (text[at] == '_' && at + 7 <= text.size() && text[at + 1] == 'x' && text[at + 6] == '_' &&
        std::from_chars(text.data() + at + 2, text.data() + at + 6, code, 16).ptr ==
            text.data() + at + 6) {
      out += encode_utf8(code);
      at += 6;
      continue;
    }
    out += text[at];
  }
  return out;
}

// A rich or plain string: the <t> texts of an <si>, <is> or comment <text>, without the phonetic
// readings (<rPh>) that Japanese Excel adds.
class StringText {
public:
  // Readings are counted by depth, and a t element inside one never sets in_t_, so text() drops
  // its characters. Characters between the t elements are dropped the same way.
  void open(std::string_view name) {
    if (name == "rPh") ++phonetic_;
    if (name == "t" && phonetic_ == 0) in_t_ = true;
  }
  void text(std::string_view characters) {
    if (in_t_) text_ += characters;
  }
  void close(std::string_view name) {
    if (name == "rPh") --phonetic_;
    if (name == "t") in_t_ = false;
  }
  // Unescapes only here, on the joined text, because the parser may deliver an escape in pieces.
  // Clearing the buffer readies the object for the next string.
  std::string take() {
    std::string taken = unescaped(text_);
    text_.clear();
    return taken;
  }

private:
  std::string text_;
  int phonetic_ = 0;
  bool in_t_ = false;
};

struct SharedStringsHandler {
  std::vector<std::string> strings;
  StringText current;
  void open(std::string_view name, const XmlAttributes &) { current.open(name); }
  void text(std::string_view characters) { current.text(characters); }
  void close(std::string_view name) {
    current.close(name);
    // An empty si still adds an empty string: cells refer to strings by position, so skipping one
    // would shift all later ones.
    if (name == "si") strings.push_back(current.take());
  }
};

// The format codes that a file may use by number without writing them.
std::string builtin_format(unsigned id) {
  static const std::map<unsigned, std::string> BUILTIN = {{1, "0"},
                                                          {2, "0.00"},
                                                          {3, "#,##0"},
                                                          {4, "#,##0.00"},
                                                          {9, "0%"},
                                                          {10, "0.00%"},
                                                          {11, "0.00E+00"},
                                                          {12, "# ?/?"},
                                                          {13, "# ?\?/?\?"},
                                                          {14, "mm-dd-yy"},
                                                          {15, "d-mmm-yy"},
                                                          {16, "d-mmm"},
                                                          {17, "mmm-yy"},
                                                          {18, "h:mm AM/PM"},
                                                          {19, "h:mm:ss AM/PM"},
                                                          {20, "h:mm"},
                                                          {21, "h:mm:ss"},
                                                          {22, "m/d/yy h:mm"},
                                                          {37, "#,##0 ;(#,##0)"},
                                                          {45, "mm:ss"},
                                                          {46, "[h]:mm:ss"},
                                                          {47, "mmss.0"},
                                                          {48, "##0.0E+0"},
                                                          {49, "@"},
                                                          // The East Asian dates of Japanese Excel.
                                                          {27, "yyyy/m/d"},
                                                          {30, "m/d/yy"},
                                                          {31, "yyyy/m/d"},
                                                          {55, "yyyy/m/d"},
                                                          {56, "h:mm:ss"},
                                                          {57, "yyyy/m/d"},
                                                          {58, "m/d"}};
  auto found = BUILTIN.find(id);
  return found == BUILTIN.end() ? "" : found->second;
}

// Cells name a style by its position among the xf elements of cellXfs. Those in cellStyleXfs are a
// different list, and counting them would shift every index; hence the flag. Each xf is resolved
// as it opens, so the numFmt elements must come before cellXfs, as they do in the format's order.
struct StylesHandler {
  std::map<unsigned, std::string> codes;
  std::vector<std::string> cell_formats; // by cell style index
  bool in_cell_xfs = false;
  void open(std::string_view name, const XmlAttributes &attributes) {
    unsigned id = 0;
    std::string_view number = attributes.get("numFmtId");
    std::from_chars(number.data(), number.data() + number.size(), id);
    if (name == "numFmt") codes[id] = std::string(attributes.get("formatCode"));
    if (name == "cellXfs") in_cell_xfs = true;
    if (name == "xf" && in_cell_xfs) {
      auto found = codes.find(id);
      // A code written in the file wins over the built-in one of the same number.
      cell_formats.push_back(found != codes.end() ? found->second : builtin_format(id));
    }
  }
  void text(std::string_view) {}
  void close(std::string_view name) {
    if (name == "cellXfs") in_cell_xfs = false;
  }
};

// A format that shows a number as a date or a time: one with a date or time letter outside its
// quoted texts, escapes and bracketed conditions ([h] and the like are elapsed times).
bool is_date_format(std::string_view code) {
  bool quoted = false;
  for (size_t at = 0; at < code.size(); ++at) {
    char c = code[at];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    // Each of these takes the next character as its operand: a literal, the width of a space, or a
    // fill. Without the skip, the d in "0\d" would make a number a date.
    if (c == '\\' || c == '_' || c == '*') {
      ++at;
      continue;
    }
    if (c == '[') {
      size_t end = code.find(']', at);
      std::string_view inside =
          code.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1);
      // "[h]:mm" is a time at once, while the contents of "[Red]" are skipped, or its d would
      // count as a day. An unclosed bracket leaves inside empty and ends the scan as no date.
      if (inside.find_first_not_of("hHmMsS") == std::string_view::npos && !inside.empty())
        return true;
      if (end == std::string_view::npos) return false;
      at = end;
      continue;
    }
    if (code.substr(at).starts_with("General")) {
      at += 6;
      continue;
    }
    if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) return true;
  }
  return false;
}

// from_chars takes neither leading spaces nor a plus sign, so they are removed first. The whole
// text must be a number: "12abc" returns false although number may already hold 12, so callers
// must check the result. The decimal point does not depend on the locale.
bool parse_double(std::string_view text, double &number) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
  return fault == std::errc() && end == text.data() + text.size();
}

// The text as written for the cell at col, row. Its relative references count from there, so the
// position is kept with it.
struct SharedFormula {
  int col, row;
  std::string text;
};

// Keeps references to the builder and the tables, which must outlive it, and erases from the
// caller's comments map. Row and column positions carry over from one element to the next, because
// a row or cell may leave out its own reference.
class SheetHandler {
public:
  SheetHandler(SheetBuilder &builder, const std::vector<std::string> &strings,
               const std::vector<std::string> &formats,
               std::map<std::pair<int, int>, std::string> &comments)
      : builder_(builder), strings_(strings), formats_(formats), comments_(comments) {}

  void open(std::string_view name, const XmlAttributes &attributes) {
    if (name == "col") return column(attributes);
    if (name == "mergeCell") return merge(attributes.get("ref"));
    if (name == "row") {
      int row = number(attributes.get("r"));
      // A row without a number follows the one before: after row 5 it is 6. Resetting col_ makes
      // the first cell without a reference column 1.
      row_ = row > 0 ? row : row_ + 1;
      col_ = 0;
      return;
    }
    if (name == "c") return start_cell(attributes);
    // The elements below count only inside a cell; an f or v elsewhere in the part must not set
    // the flags that collect text.
    if (!in_cell_) return;
    if (name == "v") in_v_ = true;
    if (name == "f") start_formula(attributes);
    if (name == "is") in_is_ = true;
    if (in_is_) inline_.open(name);
  }

  void text(std::string_view characters) {
    // Appends, since the characters of one element may arrive in several calls.
    if (in_v_) v_ += characters;
    if (in_f_) cell_.formula += characters;
    if (in_is_) inline_.text(characters);
  }

  void close(std::string_view name) {
    if (name == "v") in_v_ = false;
    if (name == "f") end_formula();
    // Must run before in_is_ is cleared, so that inline_ sees its t and rPh elements close.
    if (in_is_) inline_.close(name);
    if (name == "is") in_is_ = false;
    if (name == "c" && in_cell_) end_cell();
  }

private:
  // Gives 0 for text that is missing, not a number or out of range. Callers use this: a row of 0
  // means none given, and a missing style means style 0.
  static int number(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }

  void column(const XmlAttributes &attributes) {
    double width = 0;
    if (!parse_double(attributes.get("width"), width)) return;
    // One col element may span every column, 1 to 16384; the loop reports at most the first 64. A
    // missing min starts at 1, and a missing max gives no widths.
    int last = std::min(number(attributes.get("max")), 1 << 14);
    for (int col = std::max(number(attributes.get("min")), 1); col <= last && col <= 64; ++col)
      builder_.width(col, width);
  }

  void merge(std::string_view ref) {
    size_t colon = ref.find(':');
    if (colon == std::string_view::npos) return;
    auto [first_col, first_row] = parse_a1(ref.substr(0, colon));
    auto [last_col, last_row] = parse_a1(ref.substr(colon + 1));
    // A column of 0 marks a reference that could not be read; a range with such a corner is left
    // out.
    if (first_col > 0 && last_col > 0) builder_.merged({first_col, first_row, last_col, last_row});
  }

  void start_cell(const XmlAttributes &attributes) {
    cell_ = SourceCell{};
    auto [col, row] = parse_a1(attributes.get("r"));
    // Without a usable reference the cell goes to the right of the last one, in the current row:
    // after C5 comes column 4. col_ is set from the result so that the next cell can continue from
    // it.
    cell_.col = col > 0 ? col : col_ + 1;
    cell_.row = col > 0 ? row : row_;
    col_ = cell_.col;
    type_ = std::string(attributes.get("t"));
    // A negative index becomes a huge size_t and fails the range check like any other index beyond
    // the list, leaving the format empty.
    size_t style = static_cast<size_t>(number(attributes.get("s")));
    cell_.number_format = style < formats_.size() ? formats_[style] : "";
    v_.clear();
    in_cell_ = true;
  }

  void start_formula(const XmlAttributes &attributes) {
    in_f_ = true;
    formula_type_ = std::string(attributes.get("t"));
    shared_index_ = std::string(attributes.get("si"));
    cell_.array = formula_type_ == "array";
  }

  // The first cell of a shared formula carries the text and the others only its index. If A1 holds
  // "B1*2" with index 0, an empty f with index 0 in A2 gets "B1*2" unchanged, with column 1 and
  // row 1 as its origin, for the references to be shifted later. A cell whose index has not been
  // seen keeps an empty formula.
  void end_formula() {
    in_f_ = false;
    if (formula_type_ != "shared") return;
    if (!cell_.formula.empty()) {
      shared_[shared_index_] = {cell_.col, cell_.row, cell_.formula};
      return;
    }
    auto found = shared_.find(shared_index_);
    if (found == shared_.end()) return;
    cell_.formula = found->second.text;
    cell_.shared_from_col = found->second.col;
    cell_.shared_from_row = found->second.row;
  }

  // Called from end_cell once inline_text_ is set. Shared and inline strings were unescaped by
  // StringText, so only "str" needs it here. A date comes in two forms: type "d" carries it as
  // text, while a plain number under a date format carries the serial number with empty text.
  SourceValue value() const {
    if (type_ == "inlineStr") return {SourceValueKind::Text, inline_text_, 0};
    if (type_ == "s") {
      size_t index = static_cast<size_t>(number(v_));
      return {SourceValueKind::Text, index < strings_.size() ? strings_[index] : "", 0};
    }
    if (type_ == "str") return {SourceValueKind::Text, unescaped(v_), 0};
    if (type_ == "e") return {SourceValueKind::Error, v_, 0};
    if (type_ == "d") return {SourceValueKind::Date, v_, 0};
    // From here on number is this variable and hides the member function used above.
    double number = 0;
    if (v_.empty() || !parse_double(v_, number)) return {};
    if (type_ == "b") return {SourceValueKind::Boolean, "", number != 0 ? 1.0 : 0.0};
    if (is_date_format(cell_.number_format)) return {SourceValueKind::Date, "", number};
    return {SourceValueKind::Number, "", number};
  }

  // The comment must be attached before the cell is moved to the builder, after which cell_ is not
  // to be read until start_cell resets it. Erasing the comment leaves in the map only those whose
  // cells do not appear in the sheet. The inline text is taken for every cell, so none carries
  // over to the next.
  void end_cell() {
    in_cell_ = false;
    inline_text_ = inline_.take();
    cell_.value = value();
    auto comment = comments_.find({cell_.col, cell_.row});
    if (comment != comments_.end()) {
      cell_.comment = comment->second;
      comments_.erase(comment);
    }
    builder_.add(std::move(cell_));
  }

  SheetBuilder &builder_;
  const std::vector<std::string> &strings_;
  const std::vector<std::string> &formats_;
  std::map<std::pair<int, int>, std::string> &comments_;
  std::map<std::string, SharedFormula> shared_;
  SourceCell cell_;
  std::string type_, v_, formula_type_, shared_index_, inline_text_;
  StringText inline_;
  int row_ = 0, col_ = 0;
  bool in_cell_ = false, in_v_ = false, in_f_ = false, in_is_ = false;
};

// Keyed by column, then row, as SheetHandler looks them up. Only characters within the text
// element are collected, and of two comments on one cell the later replaces the earlier.
struct CommentsHandler {
  std::map<std::pair<int, int>, std::string> comments;
  std::pair<int, int> ref;
  StringText current;
  bool in_text = false;
  void open(std::string_view name, const XmlAttributes &attributes) {
    if (name == "comment") ref = parse_a1(attributes.get("ref"));
    if (name == "text") in_text = true;
    if (in_text) current.open(name);
  }
  void text(std::string_view characters) {
    if (in_text) current.text(characters);
  }
  void close(std::string_view name) {
    if (in_text) current.close(name);
    if (name == "text") in_text = false;
    if (name == "comment" && ref.first > 0) comments[ref] = current.take();
  }
};

// Comments on cells that hold nothing else, in reading order among the others.
void add_lone_comments(SheetBuilder &builder, SourceSheet &sheet,
                       const std::map<std::pair<int, int>, std::string> &comments) {
  for (const auto &[place, text] : comments) {
    SourceCell cell;
    cell.col = place.first;
    cell.row = place.second;
    cell.comment = text;
    builder.add(cell);
  }
  // The map runs column by column, so A2 (1, 2) is added before B1 (2, 1); sorting by row, then
  // column puts B1 first. The sheet must be the one that the builder fills.
  std::stable_sort(sheet.cells.begin(), sheet.cells.end(),
                   [](const SourceCell &a, const SourceCell &b) {
                     return std::tie(a.row, a.col) < std::tie(b.row, b.col);
                   });
}

} // namespace

void read_xlsx(const ZipParts &zip, const WorkbookRequest &request, WorkbookContent &content) {
  const std::string book = "xl/workbook.xml";
  std::map<std::string, Relationship> book_relations = relationships(zip, book);
  SheetsHandler sheets;
  walk_xml(zip.read(book), sheets);
  std::string sheet_part;
  for (const auto &[name, id] : sheets.sheets) {
    content.sheet_names.push_back(name);
    // Goes on rather than stopping, so that sheet_names lists every sheet even after the wanted
    // one is found. An empty request takes the first sheet.
    if (content.sheet_found || (!request.sheet.empty() && name != request.sheet)) continue;
    content.sheet_found = true;
    content.sheet.name = name;
    auto found = book_relations.find(id);
    if (found != book_relations.end()) sheet_part = part_path("xl/", found->second.target);
  }
  if (!content.sheet_found) return;
  SharedStringsHandler strings;
  std::string strings_part = target_of_kind(book_relations, "xl/", "/sharedStrings");
  // Falls back to the usual part name when no relationship gives one. A workbook without the part
  // yields an empty list, and lookups in it give empty text.
  walk_xml(zip.read(strings_part.empty() ? "xl/sharedStrings.xml" : strings_part), strings);
  StylesHandler styles;
  std::string styles_part = target_of_kind(book_relations, "xl/", "/styles");
  walk_xml(zip.read(styles_part.empty() ? "xl/styles.xml" : styles_part), styles);
  CommentsHandler comments;
  std::string comments_part =
      target_of_kind(relationships(zip, sheet_part), directory_of(sheet_part), "/comments");
  if (!comments_part.empty()) walk_xml(zip.read(comments_part), comments);

  SheetBuilder builder(request, content.sheet);
  SheetHandler handler(builder, strings.strings, styles.cell_formats, comments.comments);
  try {
    walk_xml(zip.read(sheet_part), handler);
    // Only after the whole sheet has been walked are the remaining comments known to be lone.
    add_lone_comments(builder, content.sheet, comments.comments);
  } catch (const BeyondLimits &) {}
}
