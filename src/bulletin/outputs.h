// The files a job writes: one per flavour, each through its encoder and the safe writer.
#pragma once

#include <functional>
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
  bool ReadsData() const { return encoder_->ReadsData(); }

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

// Where a pass hands its lines: `put` each line in order; `flush` hands what the outputs hold
// to their files (at the end of a part of the bulletin, where a job wants its writes). Without
// `data` no output reads what the lines say as data: a builder may leave their cells out.
struct LineOutlet {
  LineSink put;
  std::function<void()> flush;
  bool data = true;
};

// A pass's work: builds the whole bulletin and hands every line to the outlet in order, or
// throws.
using PassBody = std::function<void(const LineOutlet& out)>;

// The one way a job's files are written: the job's flavours that write, each made in the job's
// order when `ready` is true as its turn comes (the input is there), every line going to them in
// the job's written order, in the job's colours (CODED in its code set). `body` builds the
// whole bulletin once per pass; the job's commit policy says how the files replace the old ones.
//
// Each when complete: an output that fails stops, and those after it with it (a file that
// cannot be made stops the making there); those before it go on, are completed and committed in
// order, and the first failure is thrown: the flavours before it are in place, the failing one
// and those after it are as they were. Without `together`, `body` runs once per flavour, each
// file made, built and committed before the next is made; without an output it does not run. A
// failing `body` commits nothing of its pass. With `together`, every file is made first, `body`
// runs once and every line goes to every output, leaving the same files.
//
// All when all complete (`together` plays no part): one pass; every output is made before
// `body` runs, which it does with none too; the first failure ends everything; every output is
// finished, then every one committed: none replaces its old file before all are complete.
void RunOutputs(const platform::Drives& drives, const Job& job, bool together,
                const std::function<bool()>& ready, const PassBody& body);

}  // namespace kv::bulletin
