#include "bulletin/outputs.h"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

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
  // information job's always is, for its progress display and its document.
  bool Builds() const { return !each_ || limit_ > 0; }

  bool ReadsData() const {
    return std::any_of(outputs_.begin(), outputs_.end(),
                       [](const Output& output) { return output.ReadsData(); });
  }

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
  // Output i failed with the exception being handled: under the information job's policy that ends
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

}  // namespace

void RunOutputs(const platform::Drives& drives, const Job& job, bool together,
                const std::function<bool()>& ready, const PassBody& body) {
  // The policy is the size of a pass: the ranking makes, builds and commits one file at a time,
  // so a failure leaves the flavours before it in place and only one output's bytes are ever
  // held; the information job takes every file in one pass, none committed before all are complete.
  // A large ranking is read and built once, every file made first, leaving the same files.
  const std::span<const Flavour> made = job.order.made;
  const std::size_t perPass =
      job.commit == CommitPolicy::kEachWhenComplete && !together ? 1 : made.size();
  for (std::size_t first = 0; first < made.size(); first += perPass) {
    OutputSet outputs(drives, job, made.subspan(first, perPass), ready);
    if (outputs.Builds()) {
      try {
        body({[&outputs](const Line& line) { outputs.Put(line); }, [&outputs] { outputs.Flush(); },
              outputs.ReadsData()});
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
