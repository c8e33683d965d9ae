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

namespace {

// The end of the building when no output is left to take the lines.
struct NoOutputLeft {};

}  // namespace

// The bulletin is built once and every line goes to every output in turn: a winners file is
// read once, and the disk, not the encoding, sets the pace. What a failure leaves is what
// writing the flavours one after another would: the outputs before the failing one are
// completed and committed, the failing one and those after it are dropped.
void RunPasses(const platform::Drives& drives, std::initializer_list<const FlavourFile*> order,
               const colour::CodeSet* codeSet, const colour::EncodedColours& colours,
               const std::function<bool()>& ready, const PassBody& body) {
  // The temporary files are made in pass order. A file that cannot be made ends the passes
  // there; the outputs before it are still written and committed.
  std::vector<Output> outputs;
  std::exception_ptr failure;
  for (const FlavourFile* file : order) {
    if (!ready()) continue;
    if (!file->Writes()) continue;
    try {
      outputs.emplace_back(drives, *file, codeSet, colours);
      outputs.back().ReserveChunk();
    } catch (...) {
      failure = std::current_exception();
      break;
    }
  }
  if (outputs.empty()) {
    if (failure) std::rethrow_exception(failure);
    return;
  }

  // Drops output i and those after it, keeping the first failure (the earliest output's).
  const auto fail = [&](std::size_t i) {
    failure = std::current_exception();
    outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i), outputs.end());
  };
  try {
    body([&](const Line& line) {
      for (std::size_t i = 0; i < outputs.size(); ++i) {
        try {
          outputs[i].Put(line);
        } catch (...) {
          fail(i);
        }
      }
      if (outputs.empty()) throw NoOutputLeft{};
    });
  } catch (const NoOutputLeft&) {
  }
  // A bulletin that could not be built to its end replaces nothing: the building's error
  // leaves this with the outputs, and their temporary files go with them.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    try {
      outputs[i].Finish();
      outputs[i].Commit();
    } catch (...) {
      fail(i);
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kv::bulletin
