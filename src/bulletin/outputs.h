// The files a job writes: one per flavour, each through its encoder and the safe writer, either
// side by side (every line to every file, all committed once all are complete) or one whole
// file per pass (each committed when it is complete and every earlier one succeeded).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "bulletin/encoder.h"
#include "bulletin/job.h"
#include "bulletin/line.h"
#include "platform/files.h"

namespace kv::bulletin {

// One bulletin file being written: its temporary file is made when the output is, and
// replaces the old file only on Commit.
class Output {
 public:
  // Makes the temporary file, the file's name looked up with `drives`; the encoder writes in
  // `colours`, CODED in `codeSet`.
  Output(const platform::Drives& drives, const FlavourFile& file, const colour::CodeSet* codeSet,
         const colour::EncodedColours& colours);
  Output(Output&&) noexcept;
  Output& operator=(Output&&) noexcept;
  ~Output();

  Flavour flavour() const { return flavour_; }

  // Encodes the line into the output; the bytes go to the file in large writes.
  void Put(const Line& line);
  // Hands what is held to the file.
  void Flush();
  // Room for a whole chunk of bytes at once, for an output that will hold many: they go to the
  // file a chunk at a time, and the room never has to grow.
  void ReserveChunk();
  // The encoder's end, everything written, flushed to the disk and closed.
  void Finish();
  void Commit();

 private:
  Flavour flavour_;
  std::unique_ptr<Encoder> encoder_;
  platform::OutputFile file_;
  std::string pending_;
};

// The outputs a job writes side by side; every line goes to all of them.
struct OutputSet {
  std::vector<Output> outputs;     // in the order they are made, finished and committed
  std::vector<std::size_t> order;  // the order in which every line goes to them

  void Put(const Line& line);
  void Flush();
  // Finishes every output, then commits every one: none replaces its old file before all are
  // complete.
  void Commit();
};
// Makes the outputs of the files of `made` that write, in that order; the lines go to them in
// the order of `written`.
OutputSet OpenOutputs(const platform::Drives& drives,
                      std::initializer_list<const FlavourFile*> made,
                      std::initializer_list<Flavour> written, const colour::CodeSet* codeSet,
                      const colour::EncodedColours& colours);

// A pass's work: builds the whole bulletin and hands every line to `put` in order, or throws.
using PassBody = std::function<void(const LineSink& put)>;

// Writes the bulletin in every flavour of `order` that writes, when `ready` is true as its pass
// comes (the passes' input is there). Each output is committed when it is complete and every
// earlier one succeeded; the first failing output's error ends the passes: the flavours before
// it are in place, the failing one and those after it are as they were. One after another,
// `body` runs once per flavour. Side by side, `body` runs once and every line goes to every
// output, each encoded and written on a thread of its own, leaving the same files; where the
// host gives no threads, the passes are run one after another instead.
void RunPasses(const platform::Drives& drives, std::initializer_list<const FlavourFile*> order,
               const colour::CodeSet* codeSet, const colour::EncodedColours& colours,
               bool sideBySide, const std::function<bool()>& ready, const PassBody& body);

}  // namespace kv::bulletin
