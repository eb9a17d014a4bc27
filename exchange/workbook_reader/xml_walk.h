// Walking an XML part with orcus's SAX parser: each element's local name (the namespace prefix
// dropped, as both formats use fixed prefixes), its attributes and the characters inside it. A
// nesting deeper than any workbook has, and a part that ends inside an element, are refused.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <orcus/sax_parser.hpp>

struct XmlAttributes {
  std::vector<std::pair<std::string, std::string>> items; // "prefix:name" or "name", value

  // The value of the attribute of that local name (any prefix) or that prefixed name.
  std::string_view get(std::string_view name) const {
    for (const auto &[key, value] : items) {
      if (key == name) return value;
      size_t colon = key.find(':');
      if (colon != std::string::npos && name.find(':') == std::string_view::npos &&
          std::string_view(key).substr(colon + 1) == name)
        return value;
    }
    return {};
  }
  bool has(std::string_view name) const { return !get(name).empty(); }
};

// Handler has open(name, attributes), text(characters) and close(name).
template <typename Handler> class XmlWalk {
public:
  explicit XmlWalk(Handler &handler) : handler_(handler) {}

  void doctype(const orcus::sax::doctype_declaration &) {}
  void start_declaration(std::string_view) {}
  void end_declaration(std::string_view) {}
  void attribute(std::string_view, std::string_view) {}
  void attribute(const orcus::sax::parser_attribute &attribute) {
    std::string key = attribute.ns.empty()
                          ? std::string(attribute.name)
                          : std::string(attribute.ns) + ":" + std::string(attribute.name);
    attributes_.items.emplace_back(std::move(key), std::string(attribute.value));
  }
  void start_element(const orcus::sax::parser_element &element) {
    if (++depth_ > MAX_DEPTH) throw std::runtime_error("XML nested too deep");
    handler_.open(element.name, attributes_);
    attributes_.items.clear();
  }
  void end_element(const orcus::sax::parser_element &element) {
    --depth_;
    attributes_.items.clear();
    handler_.close(element.name);
  }
  void characters(std::string_view text, bool) { handler_.text(text); }
  // Elements still open: orcus's parser takes a part that ends inside an element (one cut short,
  // as a zip entry that declares less than it holds is inflated) without a word.
  int open_elements() const { return depth_; }

private:
  static constexpr int MAX_DEPTH = 256;
  Handler &handler_;
  XmlAttributes attributes_;
  int depth_ = 0;
};

// orcus 0.17's parser reads past the end of a part that ends inside a tag ("<row r", an attribute
// without its closing quote): such a part is refused before it is parsed, and the parser sees
// "<" after the end, where its scan for the next tag stops.
template <typename Handler> void walk_xml(std::string part, Handler &handler) {
  // orcus's zip reader ends each part with a NUL of its own.
  size_t end = part.find_last_not_of(std::string_view(" \t\r\n\0", 5));
  if (end == std::string::npos) return;
  if (part[end] != '>') throw std::runtime_error("XML that ends early");
  part.resize(end + 1);
  part.append(16, '<');
  XmlWalk<Handler> walk(handler);
  orcus::sax_parser<XmlWalk<Handler>> parser(part.data(), end + 1, walk);
  parser.parse();
  if (walk.open_elements() != 0) throw std::runtime_error("XML that ends early");
}
