#include "bulletin/outputs.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/signals.h"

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
      file_(drives, file.fileName, file.source) {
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
  encoder_->EndInPieces(pending_, [this] {
    if (pending_.size() >= kChunk) Flush();
  });
  Flush();
  file_.Finish();
}

void Output::Commit() {
  file_.Commit();
}

namespace {

// The end of the building when no output is left to take the lines.
struct NoOutputLeft {};

// The outputs of one run of a job and how far they got: under the ranking's policy a failing
// output stops, and those after it with it, while those before it go on to the end.
class OutputSet {
 public:
  // The outputs of `made` that write, made in that order. A file that cannot be made ends the
  // making there; under the ranking's policy the outputs before it are still written and
  // committed.
  OutputSet(const platform::Drives& drives, const Job& job, std::span<const Flavour> made,
            const std::function<bool()>& ready)
      : each_(job.commit == CommitPolicy::kEachWhenComplete) {
    for (Flavour flavour : made) {
      const FlavourFile& file = job.File(flavour);
      if (!ready()) continue;
      if (!file.Writes()) continue;
      try {
        outputs_.emplace_back(drives, file, job.codedSet, job.colours);
        outputs_.back().ReserveChunk();
      } catch (...) {
        Failed(outputs_.size());
        break;
      }
    }
    for (Flavour flavour : job.order.written) {
      for (std::size_t i = 0; i < outputs_.size(); ++i) {
        if (outputs_[i].flavour() == flavour) written_.push_back(i);
      }
    }
    limit_ = std::min(limit_, outputs_.size());
  }

  // Whether the bulletin is built: the ranking's is not when it has no output to go to; the
  // active games' always is, for its progress display and its document.
  bool Builds() const { return !each_ || limit_ > 0; }

  void Put(const Line& line) {
    for (std::size_t i : written_) {
      if (i >= limit_) continue;
      try {
        outputs_[i].Put(line);
      } catch (...) {
        Failed(i);
      }
    }
    if (each_ && limit_ == 0) throw NoOutputLeft{};
  }

  void Flush() {
    for (std::size_t i : written_) {
      if (i >= limit_) continue;
      try {
        outputs_[i].Flush();
      } catch (...) {
        Failed(i);
      }
    }
    if (each_ && limit_ == 0) throw NoOutputLeft{};
  }

  // The bulletin is built to its end: the outputs still written are completed and committed as
  // the policy says, and the first failure is thrown.
  void Complete() {
    if (each_) {
      for (std::size_t i = 0; i < limit_; ++i) {
        try {
          outputs_[i].Finish();
          outputs_[i].Commit();
        } catch (...) {
          Failed(i);
        }
      }
    } else {
      for (Output& output : outputs_) output.Finish();
      for (Output& output : outputs_) output.Commit();
    }
    if (failure_) std::rethrow_exception(failure_);
  }

  // The building failed: nothing is committed. A pass of its own would have ended at the first
  // output's failure before it reached the building's.
  [[noreturn]] void Abandon(std::exception_ptr building) {
    std::rethrow_exception(failedAt_ == 0 ? failure_ : building);
  }

 private:
  // Output i failed with the exception being handled: under the active games' policy that ends
  // everything at once, under the ranking's it stops i and those after it.
  void Failed(std::size_t i) {
    if (!each_) throw;
    if (i < failedAt_) {
      failedAt_ = i;
      failure_ = std::current_exception();
    }
    limit_ = std::min(limit_, i);
  }

  bool each_;
  std::vector<Output> outputs_;
  std::vector<std::size_t> written_;  // the outputs in the order every line goes to them
  std::size_t limit_ = static_cast<std::size_t>(-1);  // outputs from here on are stopped
  std::size_t failedAt_ = static_cast<std::size_t>(-1);
  std::exception_ptr failure_;  // the failure of the first output that failed
};

// The lines built once, on their way to every output: a ring of batches that the builder fills
// and every reader takes in turn. A batch is filled again once every reader still reading has
// taken it.
class Broadcast {
 public:
  static constexpr std::size_t kBatchLines = 1024;
  static constexpr std::size_t kBatches = 8;
  static constexpr std::size_t kWake = kBatches / 2;
  static constexpr std::size_t kGone = static_cast<std::size_t>(-1);

  struct Batch {
    std::vector<Line> lines = std::vector<Line>(kBatchLines);
    std::size_t count = 0;
  };

  explicit Broadcast(std::size_t readers) : taken_(readers, 0) {}

  // The builder: one more line, copied into a slot whose room is kept from its last use. False
  // when no reader is left to take it.
  bool Put(const Line& line) {
    if (pending_ == 0 && !WaitForRoom()) return false;
    ring_[filled_ % kBatches].lines[pending_++] = line;
    if (pending_ == kBatchLines) Publish();
    return true;
  }
  // The builder: no more lines; `complete` when the bulletin was built to its end.
  void Close(bool complete) {
    if (complete && pending_ > 0) Publish();
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    complete_ = complete;
    ready_.notify_all();
  }

  // Reader i: its next batch, or null at the end (then Complete() tells whether the bulletin
  // ended or its building failed).
  const Batch* Take(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!(taken_[i] < filled_ || closed_ || i > limit_)) {
      // Caught up: sleep until a few batches are there, not for each one.
      ++readersWaiting_;
      while (!(taken_[i] + kWake <= filled_ || closed_ || i > limit_)) {
        wakeAt_ = std::min(wakeAt_, taken_[i] + kWake);
        ready_.wait(lock);
      }
      --readersWaiting_;
    }
    if (i > limit_ || taken_[i] >= filled_ || (closed_ && !complete_)) return nullptr;
    return &ring_[taken_[i] % kBatches];
  }
  void Release(std::size_t i) {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++taken_[i];
    if (builderWaiting_ && Roomy()) room_.notify_all();
  }
  bool Complete() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closed_ && complete_;
  }
  // Reader i stops reading; with `failed`, the readers after it stop too: their outputs would
  // not be committed.
  void Leave(std::size_t i, bool failed) {
    const std::lock_guard<std::mutex> lock(mutex_);
    taken_[i] = kGone;
    if (failed) StopAfterLocked(i);
    room_.notify_all();
    ready_.notify_all();
  }
  // The readers after reader i stop.
  void StopAfter(std::size_t i) {
    const std::lock_guard<std::mutex> lock(mutex_);
    StopAfterLocked(i);
    room_.notify_all();
    ready_.notify_all();
  }

 private:
  bool WaitForRoom() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!NoReader() && OldestTaken() + kBatches <= filled_) {
      // The ring is full: sleep until half of it is free again.
      builderWaiting_ = true;
      room_.wait(lock, [&] { return NoReader() || Roomy(); });
      builderWaiting_ = false;
    }
    return !NoReader();
  }
  void Publish() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ring_[filled_ % kBatches].count = pending_;
    ++filled_;
    pending_ = 0;
    if (readersWaiting_ > 0 && filled_ >= wakeAt_) {
      wakeAt_ = kGone;
      ready_.notify_all();
    }
  }
  bool Roomy() const { return OldestTaken() + kBatches >= filled_ + kWake; }
  void StopAfterLocked(std::size_t i) {
    if (i < limit_) limit_ = i;
  }
  bool NoReader() const {
    for (std::size_t i = 0; i < taken_.size(); ++i) {
      if (taken_[i] != kGone && i <= limit_) return false;
    }
    return true;
  }
  std::size_t OldestTaken() const {
    std::size_t oldest = kGone;
    for (std::size_t i = 0; i < taken_.size(); ++i) {
      if (taken_[i] != kGone && i <= limit_) oldest = std::min(oldest, taken_[i]);
    }
    return oldest;
  }

  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::array<Batch, kBatches> ring_;
  std::size_t filled_ = 0;          // batches handed over
  std::vector<std::size_t> taken_;  // per reader: batches taken and done with
  std::size_t limit_ = kGone;       // readers after this one stop
  bool closed_ = false, complete_ = false;
  std::size_t pending_ = 0;  // lines in the batch being filled (the builder's own)
  int readersWaiting_ = 0;
  std::size_t wakeAt_ = kGone;  // the fewest batches handed over that wake a reader
  bool builderWaiting_ = false;
};

// An output written on a thread of its own: how it ended.
struct SideOutput {
  Output output;
  std::exception_ptr failure;
  std::thread thread;
};

void WriteSideOutput(SideOutput& side, std::size_t i, Broadcast& lines) {
  try {
    while (const Broadcast::Batch* batch = lines.Take(i)) {
      for (std::size_t n = 0; n < batch->count; ++n) side.output.Put(batch->lines[n]);
      lines.Release(i);
    }
    if (lines.Complete()) side.output.Finish();
    lines.Leave(i, false);
  } catch (...) {
    side.failure = std::current_exception();
    lines.Leave(i, true);
  }
}

// The threads that write the outputs, started with every ending signal held back: the main
// thread's handler removes every temporary file, and no writer thread is ever between making
// one and noting it. False when the host gives no more threads; those started have ended then.
bool StartWriters(std::vector<std::unique_ptr<SideOutput>>& outputs, Broadcast& lines) {
  const platform::EndingSignalsHeld held;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    SideOutput& side = *outputs[i];
    try {
      side.thread = std::thread([&side, i, &lines] { WriteSideOutput(side, i, lines); });
    } catch (const std::system_error&) {
      lines.Close(false);
      for (std::size_t j = 0; j < i; ++j) outputs[j]->thread.join();
      return false;
    }
  }
  return true;
}

// The bulletin built once and every line to every output, each encoded and written on a thread
// of its own; a failure leaves the same files as one after another: the outputs before the
// failing one are completed and committed, none after it is. False, with nothing written, when
// no threads could be had.
bool PassesSideBySide(const platform::Drives& drives, const Job& job,
                      const std::function<bool()>& ready, const PassBody& body) {
  // The temporary files are made here, in pass order. A file that cannot be made ends the
  // passes there; the outputs before it are still written and committed.
  std::vector<std::unique_ptr<SideOutput>> outputs;
  std::exception_ptr notMade;
  for (Flavour flavour : job.order.made) {
    const FlavourFile& file = job.File(flavour);
    if (!ready()) continue;
    if (!file.Writes()) continue;
    try {
      outputs.push_back(std::make_unique<SideOutput>(
          SideOutput{Output(drives, file, job.codedSet, job.colours), {}, {}}));
      outputs.back()->output.ReserveChunk();
    } catch (...) {
      notMade = std::current_exception();
      break;
    }
  }
  if (outputs.empty()) {
    if (notMade) std::rethrow_exception(notMade);
    return true;
  }

  Broadcast lines(outputs.size());
  // The temporaries made go with `outputs` as it ends.
  if (!StartWriters(outputs, lines)) return false;
  std::exception_ptr failure;
  try {
    body({[&lines](const Line& line) {
            if (!lines.Put(line)) throw NoOutputLeft{};
          },
          [] {}});
  } catch (const NoOutputLeft&) {
  } catch (...) {
    failure = std::current_exception();
  }
  lines.Close(!failure);

  // Commits in pass order, each once its output is complete; the first failure ends them.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    SideOutput& side = *outputs[i];
    if (side.thread.joinable()) side.thread.join();
    if (failure) continue;
    if (side.failure) {
      failure = side.failure;
      continue;
    }
    try {
      side.output.Commit();
    } catch (...) {
      failure = std::current_exception();
      lines.StopAfter(i);
    }
  }
  // The outputs not committed remove their temporary files as they go.
  outputs.clear();
  if (failure) std::rethrow_exception(failure);
  if (notMade) std::rethrow_exception(notMade);
  return true;
}

}  // namespace

void RunOutputs(const platform::Drives& drives, const Job& job, bool sideBySide,
                const std::function<bool()>& ready, const PassBody& body) {
  // Where the host gives no threads, the same files are written one pass at a time.
  if (sideBySide && job.commit == CommitPolicy::kEachWhenComplete &&
      PassesSideBySide(drives, job, ready, body)) {
    return;
  }
  // The policy is the size of a pass: the ranking makes, builds and commits one file at a time,
  // so a failure leaves the flavours before it in place and only one output's bytes are ever
  // held; the active games take every file in one pass, none committed before all are complete.
  const std::span<const Flavour> made = job.order.made;
  const std::size_t perPass = job.commit == CommitPolicy::kEachWhenComplete ? 1 : made.size();
  for (std::size_t first = 0; first < made.size(); first += perPass) {
    OutputSet outputs(drives, job, made.subspan(first, perPass), ready);
    if (outputs.Builds()) {
      try {
        body(
            {[&outputs](const Line& line) { outputs.Put(line); }, [&outputs] { outputs.Flush(); }});
      } catch (const NoOutputLeft&) {
      } catch (...) {
        outputs.Abandon(std::current_exception());
      }
    }
    // The outputs not committed remove their temporary files as they go.
    outputs.Complete();
  }
}

}  // namespace kv::bulletin
