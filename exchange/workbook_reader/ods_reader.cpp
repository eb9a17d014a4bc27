// An ods workbook's sheet from content.xml: the column widths through their automatic styles, the
// rows and cells with their repeats, spans, values, formulas, shown texts and annotations.
// orcus's own ods filter gives a width per column element, not per column, and no annotations.
#include <algorithm>
#include <charconv>
#include <map>
#include <string>

#include "exchange/workbook_reader/readers.h"
#include "exchange/workbook_reader/sheet_builder.h"
#include "exchange/workbook_reader/xml_walk.h"
#include "exchange/workbook_reader/zip_parts.h"

namespace {

// Repeats beyond the sheet's limits are only counted.
constexpr int MAX_REPEAT = 1 << 20;

// A repeat or span count from 1 to MAX_REPEAT; a missing attribute, text that is no number, zero
// and a negative number give the fallback. "3" gives 3, "2000000" gives 1048576.
int count(std::string_view text, int otherwise) {
  int value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || value < 1) return otherwise;
  return std::min(value, MAX_REPEAT);
}

// A length ("1.0417in", "60.75pt", "2.5cm") in points; 0 when it is none.
double points(std::string_view length) {
  double value = 0;
  auto [end, fault] = std::from_chars(length.data(), length.data() + length.size(), value);
  if (fault != std::errc()) return 0;
  // from_chars stops at the first character after the number, so the rest is the unit: "2.54cm"
  // leaves "cm" and gives 2.54 * 72 / 2.54 = 72 points.
  std::string_view unit(end, static_cast<size_t>(length.data() + length.size() - end));
  if (unit == "pt") return value;
  if (unit == "in") return value * 72;
  if (unit == "cm") return value * 72 / 2.54;
  if (unit == "mm") return value * 72 / 25.4;
  if (unit == "pc") return value * 12;
  if (unit == "px") return value * 0.75;
  return 0;
}

struct GeneratorHandler {
  std::string generator;
  bool inside = false;
  void open(std::string_view name, const XmlAttributes &) { inside = name == "generator"; }
  void text(std::string_view characters) {
    // Appended, not assigned, so that a text delivered in several pieces is still whole.
    if (inside) generator += characters;
  }
  void close(std::string_view) { inside = false; }
};

// Points per character of the width unit that xlsx files use: Gnumeric writes an xlsx width as
// 7 pixels at 96 dpi per character, LibreOffice as 7 points.
double points_per_character(const ZipParts &zip) {
  GeneratorHandler handler;
  walk_xml(zip.read("meta.xml"), handler);
  std::string lower = handler.generator;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // 7 pixels at 96 dpi are 7 * 0.75 = 5.25 points. A file without a generator name gets 7.
  return lower.starts_with("gnumeric") ? 5.25 : 7.0;
}

// Collects one sheet from the events of the XML walk. A cell is gathered between its opening and
// closing tags, then waits in row_cells_ until its row closes, because only there can the whole
// row be repeated; the builder gets finished cells with their final column and row.
class ContentHandler {
public:
  ContentHandler(const WorkbookRequest &request, WorkbookContent &content, SheetBuilder &builder,
                 double per_character)
      : request_(request), content_(content), builder_(builder), per_character_(per_character) {}

  void open(std::string_view name, const XmlAttributes &attributes) {
    // The column properties are an element inside the style, so the style's name is kept until
    // they open. Styles stand before the tables in content.xml, so the widths are known when
    // column() looks them up.
    if (name == "style") style_name_ = std::string(attributes.get("style:name"));
    if (name == "table-column-properties")
      column_widths_[style_name_] = points(attributes.get("column-width"));
    if (name == "table") return start_table(attributes.get("table:name"));
    // Outside the chosen sheet only styles and sheet names are gathered.
    if (!active_) return;
    if (name == "table-column") return column(attributes);
    if (name == "table-row") {
      row_repeat_ = count(attributes.get("number-rows-repeated"), 1);
      row_cells_.clear();
      col_ = 0;
      return;
    }
    if (name == "table-cell" || name == "covered-table-cell") return start_cell(attributes);
    if (!in_cell_) return;
    if (name == "annotation") in_annotation_ = true;
    if (name == "p") start_paragraph();
    // ODF writes a run of spaces as one element with a count: a count of 3 adds three spaces, no
    // count adds one.
    if (name == "s") add_text(std::string(static_cast<size_t>(count(attributes.get("c"), 1)), ' '));
    if (name == "tab") add_text("\t");
    if (name == "line-break") add_text("\n");
  }

  void text(std::string_view characters) {
    // Characters outside a paragraph, such as line breaks between elements or an annotation's
    // date, are not part of the cell's text.
    if (in_paragraph_) add_text(characters);
  }

  void close(std::string_view name) {
    if (name == "p") in_paragraph_ = false;
    if (name == "annotation") in_annotation_ = false;
    if ((name == "table-cell" || name == "covered-table-cell") && in_cell_) end_cell();
    if (name == "table-row" && active_) end_row();
    if (name == "table" && active_) active_ = false;
  }

private:
  void start_table(std::string_view name) {
    content_.sheet_names.emplace_back(name);
    // With no sheet requested the first table is taken. Tables not chosen have their names
    // recorded all the same.
    if (content_.sheet_found || (!request_.sheet.empty() && name != request_.sheet)) return;
    content_.sheet_found = true;
    content_.sheet.name = std::string(name);
    active_ = true;
  }

  void column(const XmlAttributes &attributes) {
    int repeat = count(attributes.get("number-columns-repeated"), 1);
    // A style without a known width gives 0 here, which leaves the column's width unset.
    double width = column_widths_[std::string(attributes.get("table:style-name"))];
    for (int i = 0; i < repeat && column_ < request_.max_col; ++i) {
      ++column_;
      // With 7 points per character, a column of 70pt becomes 10 characters wide.
      if (width > 0) builder_.width(column_, width / per_character_);
    }
  }

  void start_cell(const XmlAttributes &attributes) {
    in_cell_ = true;
    cell_ = SourceCell{};
    cell_repeat_ = count(attributes.get("number-columns-repeated"), 1);
    cell_.col = col_ + 1;
    std::string_view formula = attributes.get("table:formula");
    size_t equals = formula.find('=');
    // What stands before the first "=" is the grammar's prefix: "of:=SUM([.A1:.A9])" is kept as
    // "SUM([.A1:.A9])". Any later "=" stays in the formula.
    if (equals != std::string_view::npos) cell_.formula = std::string(formula.substr(equals + 1));
    cell_.array = attributes.has("number-matrix-columns-spanned");
    type_ = std::string(attributes.get("office:value-type"));
    // Overrides the office type, so that an error cell is not taken for a string or a number.
    if (attributes.get("calcext:value-type") == "error") type_ = "error";
    value_ = std::string(attributes.get("office:value"));
    if (type_ == "date") value_ = std::string(attributes.get("office:date-value"));
    if (type_ == "time") value_ = std::string(attributes.get("office:time-value"));
    if (type_ == "boolean") value_ = std::string(attributes.get("office:boolean-value"));
    if (type_ == "string") value_ = std::string(attributes.get("office:string-value"));
    int across = count(attributes.get("number-columns-spanned"), 1);
    int down = count(attributes.get("number-rows-spanned"), 1);
    if (across > 1 || down > 1)
      span_ = {across, down};
    else
      span_ = {0, 0};
    shown_.clear();
    comment_.clear();
    paragraphs_ = 0;
    comment_paragraphs_ = 0;
  }

  void start_paragraph() {
    in_paragraph_ = true;
    // An annotation lies inside its cell, so the two count their paragraphs apart; each puts a
    // line break before every paragraph but its first.
    if (in_annotation_) {
      if (comment_paragraphs_++ > 0) comment_ += '\n';
    } else if (paragraphs_++ > 0) {
      shown_ += '\n';
    }
  }

  void add_text(std::string_view text) {
    if (!in_paragraph_) return;
    (in_annotation_ ? comment_ : shown_) += text;
  }

  SourceValue value() const {
    double number = 0;
    // Parsed whatever the type, but used only for the numeric ones; a value that is no number
    // leaves 0.
    std::from_chars(value_.data(), value_.data() + value_.size(), number);
    // The string attribute goes before the shown text, which serves when the attribute is missing
    // or empty.
    if (type_ == "string") return {SourceValueKind::Text, value_.empty() ? shown_ : value_, 0};
    if (type_ == "float" || type_ == "percentage" || type_ == "currency")
      return {SourceValueKind::Number, "", number};
    if (type_ == "date" || type_ == "time") return {SourceValueKind::Date, value_, 0};
    if (type_ == "boolean") return {SourceValueKind::Boolean, "", value_ == "true" ? 1.0 : 0.0};
    if (type_ == "error") return {SourceValueKind::Error, shown_, 0};
    // A cell without a recognized type keeps its shown text, if it has some.
    if (!shown_.empty()) return {SourceValueKind::Text, shown_, 0};
    return {};
  }

  void end_cell() {
    in_cell_ = false;
    cell_.value = value();
    cell_.shown = shown_;
    cell_.comment = comment_;
    if (span_.first > 0)
      builder_.merged({cell_.col, row_ + 1, cell_.col + span_.first - 1, row_ + span_.second});
    if (SheetBuilder::holds_something(cell_))
      for (int i = 0; i < cell_repeat_; ++i) {
        SourceCell copy = cell_;
        copy.col = col_ + 1 + i;
        row_cells_.push_back(std::move(copy));
        // One copy beyond the last column is enough for the builder to note and stop at. With 7
        // columns, a cell at F repeated 1000 times gives F, G and H.
        if (col_ + 1 + i > request_.max_col) break;
      }
    // Empty cells advance the column too, by their full repeat, or the cells after them would move
    // left.
    col_ += cell_repeat_;
  }

  // The row's cells, once for each of its repeats; an empty row only counts.
  void end_row() {
    // The whole row is replayed for each repeat, so cells reach the builder in reading order and
    // the first one beyond the limits is the one noted. Long runs of empty rows skip the loop.
    for (int i = 0; i < row_repeat_ && !row_cells_.empty(); ++i)
      for (SourceCell cell : row_cells_) {
        cell.row = row_ + 1 + i;
        builder_.add(std::move(cell));
      }
    row_ += row_repeat_;
  }

  const WorkbookRequest &request_;
  WorkbookContent &content_;
  SheetBuilder &builder_;
  double per_character_;
  std::map<std::string, double> column_widths_;
  std::string style_name_, type_, value_, shown_, comment_;
  std::vector<SourceCell> row_cells_;
  SourceCell cell_;
  std::pair<int, int> span_;
  // The column and row counters hold how many are already passed, so the current one is the
  // counter plus 1.
  int column_ = 0, row_ = 0, col_ = 0, row_repeat_ = 1, cell_repeat_ = 1;
  int paragraphs_ = 0, comment_paragraphs_ = 0;
  bool active_ = false, in_cell_ = false, in_paragraph_ = false, in_annotation_ = false;
};

} // namespace

void read_ods(const ZipParts &zip, const WorkbookRequest &request, WorkbookContent &content) {
  SheetBuilder builder(request, content.sheet);
  ContentHandler handler(request, content, builder, points_per_character(zip));
  try {
    // Reaching the limits is a normal end: the cell is already noted in the sheet. Uncaught, it
    // would reach the module's entry and be reported as a read error, as other exceptions are.
    walk_xml(zip.read("content.xml"), handler);
  } catch (const BeyondLimits &) {}
}
