// The two sinks of this layer: a DOS file through the output block, and a vector of lines.
#include "files/sheet_writer.h"

#include "dos/dos.h"

namespace {

// write_line keeps the block's first error and skips the writes after it; close_file reports it.
class OutputBlockSink final : public LineSink {
public:
  void put_line(std::string_view line) override { write_line(output_block, line); }
};

class LineCollector final : public LineSink {
public:
  void put_line(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

} // namespace

std::vector<std::string> lines_of(const SheetWriter &writer) {
  LineCollector collector;
  writer(collector);
  return std::move(collector.lines);
}

FileOutcome write_output_file(std::string_view name, const SheetWriter &writer) {
  if (!create_file(output_block, name, FILE_BUFFER_SIZE)) return FileOutcome::NotCreated;
  OutputBlockSink sink;
  writer(sink);
  return close_file(output_block) ? FileOutcome::Written : FileOutcome::NotClosed;
}
