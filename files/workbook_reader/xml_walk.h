// Walking an XML part with orcus's SAX parser: each element's local name (the namespace prefix
// dropped, as both formats use fixed prefixes), its attributes and the characters inside it. A
// nesting deeper than any workbook has is refused.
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

private:
  static constexpr int MAX_DEPTH = 256;
  Handler &handler_;
  XmlAttributes attributes_;
  int depth_ = 0;
};

template <typename Handler> void walk_xml(const std::string &part, Handler &handler) {
  if (part.empty()) return;
  XmlWalk<Handler> walk(handler);
  orcus::sax_parser<XmlWalk<Handler>> parser(part.data(), part.size(), walk);
  parser.parse();
}
