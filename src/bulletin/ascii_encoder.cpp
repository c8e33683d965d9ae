// ASCII: the text alone.
#include "bulletin/encoder.h"
#include "bulletin/line_writing.h"

namespace kv::bulletin {
namespace {

class AsciiOutput final : public Encoder {
 public:
  void Put(const Line& line, std::string& out) override { writer_.PutPlain(line, out); }

 private:
  // Built without switches or a code set: PutPlain is the only call made on it, so this flavour
  // needs no colour table.
  LineWriter writer_{nullptr, nullptr};
};

}  // namespace

std::unique_ptr<Encoder> AsciiEncoder() {
  return std::make_unique<AsciiOutput>();
}

}  // namespace kv::bulletin
