// The files a job writes: one per flavour, each through its encoder and the safe writer, either
// side by side (every line to every file, all committed once all are complete) or one whole
// file per pass (each committed when it is complete and every earlier one succeeded).
#pragma once

#include <atomic>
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
  // Makes the temporary file. With `cancel`, a write ends the output (throws) once it is set.
  Output(const FlavourFile& file, int codeSet, const std::atomic<bool>* cancel = nullptr);
  Output(Output&&) noexcept;
  Output& operator=(Output&&) noexcept;
  ~Output();

  Flavour flavour() const { return flavour_; }

  // Encodes the line into the output; the bytes go to the file in large writes.
  void Put(const Line& line);
  // Hands what is held to the file.
  void Flush();
  // The encoder's end, everything written, flushed to the disk and closed.
  void Finish();
  void Commit();

 private:
  Flavour flavour_;
  std::unique_ptr<Encoder> encoder_;
  platform::OutputFile file_;
  std::string pending_;
  const std::atomic<bool>* cancel_;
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
OutputSet OpenOutputs(std::initializer_list<const FlavourFile*> made,
                      std::initializer_list<Flavour> written, int codeSet);

// One pass: writes the whole bulletin into its output, or throws.
using PassBody = std::function<void(Output& output)>;

// Runs a pass for every flavour of `order` that writes and for which `ready` is true when the
// pass comes (the passes' input is there). Each output is committed when its pass is complete
// and every earlier pass succeeded; the first failing pass's error ends the passes, and what a
// failure leaves is the same as with the passes one after another. With `sideBySide` the
// passes run on threads of their own at the same time.
void RunPasses(std::initializer_list<const FlavourFile*> order, int codeSet, bool sideBySide,
               const std::function<bool()>& ready, const PassBody& body);

}  // namespace kv::bulletin
