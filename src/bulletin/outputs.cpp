#include "bulletin/outputs.h"

#include <exception>

namespace kv::bulletin {
namespace {

// Encoded lines are handed to the file a quarter of a megabyte at a time: few system calls,
// little memory.
constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kLineRoom = 16 * 1024;  // more than an encoded line takes

}  // namespace

Output::Output(const platform::Drives& drives, const FlavourFile& file,
               const colour::CodeSet* codeSet, const colour::EncodedColours& colours)
    : flavour_(file.flavour),
      encoder_(EncoderFor(file.flavour, codeSet, colours, file.pageTitle)),
      file_(drives, file.fileName) {
  encoder_->Begin(pending_);
}

Output::Output(Output&&) noexcept = default;
Output& Output::operator=(Output&&) noexcept = default;
Output::~Output() = default;

void Output::Put(const Line& line) {
  encoder_->Put(line, pending_);
  if (pending_.size() >= kChunk) Flush();
}

void Output::ReserveChunk() {
  pending_.reserve(kChunk + kLineRoom);
}

void Output::Flush() {
  file_.Write(pending_);
  pending_.clear();
}

void Output::Finish() {
  encoder_->End(pending_);
  Flush();
  file_.Finish();
}

void Output::Commit() {
  file_.Commit();
}

void OutputSet::Put(const Line& line) {
  for (std::size_t i : order) outputs[i].Put(line);
}

void OutputSet::Flush() {
  for (std::size_t i : order) outputs[i].Flush();
}

void OutputSet::Commit() {
  for (Output& output : outputs) output.Finish();
  for (Output& output : outputs) output.Commit();
}

OutputSet OpenOutputs(const platform::Drives& drives,
                      std::initializer_list<const FlavourFile*> made,
                      std::initializer_list<Flavour> written, const colour::CodeSet* codeSet,
                      const colour::EncodedColours& colours) {
  OutputSet set;
  for (const FlavourFile* file : made) {
    if (file->Writes()) set.outputs.emplace_back(drives, *file, codeSet, colours);
  }
  for (Flavour flavour : written) {
    for (std::size_t i = 0; i < set.outputs.size(); ++i) {
      if (set.outputs[i].flavour() == flavour) set.order.push_back(i);
    }
  }
  return set;
}

// One whole file per pass: each output is complete and committed before the next is made, so
// a failure leaves the earlier flavours in place and the later ones as they were, and only one
// output's bytes are ever held.
void RunPasses(const platform::Drives& drives, std::initializer_list<const FlavourFile*> order,
               const colour::CodeSet* codeSet, const colour::EncodedColours& colours,
               const std::function<bool()>& ready, const PassBody& body) {
  for (const FlavourFile* file : order) {
    if (!ready()) continue;
    if (!file->Writes()) continue;
    Output output(drives, *file, codeSet, colours);
    output.ReserveChunk();
    body([&output](const Line& line) { output.Put(line); });
    output.Finish();
    output.Commit();
  }
}

}  // namespace kv::bulletin
