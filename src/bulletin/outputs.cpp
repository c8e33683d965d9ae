#include "bulletin/outputs.h"

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <optional>
#include <thread>

namespace kv::bulletin {
namespace {

// Encoded lines are handed to the file a quarter of a megabyte at a time: few system calls,
// little memory.
constexpr std::size_t kChunk = 256 * 1024;

// The end of an output whose pass is no longer wanted (an earlier pass failed).
struct Cancelled {};

}  // namespace

Output::Output(const FlavourFile& file, int codeSet, const std::atomic<bool>* cancel)
    : flavour_(file.flavour),
      encoder_(EncoderFor(file.flavour, codeSet)),
      file_(file.fileName),
      cancel_(cancel) {
  pending_.reserve(kChunk + 4096);
  encoder_->Begin(pending_);
}

Output::Output(Output&&) noexcept = default;
Output& Output::operator=(Output&&) noexcept = default;
Output::~Output() = default;

void Output::Put(const Line& line) {
  encoder_->Put(line, pending_);
  if (pending_.size() >= kChunk) Flush();
}

void Output::Flush() {
  if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) throw Cancelled{};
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

OutputSet OpenOutputs(std::initializer_list<const FlavourFile*> made,
                      std::initializer_list<Flavour> written, int codeSet) {
  OutputSet set;
  for (const FlavourFile* file : made) {
    if (file->Writes()) set.outputs.emplace_back(*file, codeSet);
  }
  for (Flavour flavour : written) {
    for (std::size_t i = 0; i < set.outputs.size(); ++i) {
      if (set.outputs[i].flavour() == flavour) set.order.push_back(i);
    }
  }
  return set;
}

namespace {

void PassesOneAfterAnother(std::initializer_list<const FlavourFile*> order, int codeSet,
                           const std::function<bool()>& ready, const PassBody& body) {
  for (const FlavourFile* file : order) {
    if (!ready()) continue;
    if (!file->Writes()) continue;
    Output output(*file, codeSet);
    body(output);
    output.Finish();
    output.Commit();
  }
}

// A pass on a thread of its own: its output, and how it ended.
struct SidePass {
  std::optional<Output> output;
  std::exception_ptr failure;
  std::thread thread;
};

// The ending signals go to the main thread only: its handler removes every temporary file,
// and no worker is ever between making one and noting it.
struct EndingSignalsBlocked {
  EndingSignalsBlocked() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
  }
  ~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  sigset_t previous;
};

void PassesSideBySide(std::initializer_list<const FlavourFile*> order, int codeSet,
                      const std::function<bool()>& ready, const PassBody& body) {
  std::atomic<bool> cancel{false};
  std::vector<SidePass> passes;
  passes.reserve(order.size());
  // The temporary files are made here, in pass order. A file that cannot be made ends the
  // passes there; the passes before it still complete and are committed, as one after another.
  std::exception_ptr notMade;
  for (const FlavourFile* file : order) {
    if (!ready()) continue;
    if (!file->Writes()) continue;
    SidePass& pass = passes.emplace_back();
    try {
      pass.output.emplace(*file, codeSet, &cancel);
    } catch (...) {
      notMade = std::current_exception();
      passes.pop_back();
      break;
    }
  }

  try {
    EndingSignalsBlocked blocked;
    for (SidePass& pass : passes) {
      pass.thread = std::thread([&pass, &body] {
        try {
          body(*pass.output);
          pass.output->Finish();
        } catch (const Cancelled&) {
        } catch (...) {
          pass.failure = std::current_exception();
        }
      });
    }
  } catch (...) {
    // No thread to be had: the passes started end, and none is committed.
    cancel = true;
    for (SidePass& pass : passes) {
      if (pass.thread.joinable()) pass.thread.join();
    }
    throw;
  }

  std::exception_ptr failure;
  for (SidePass& pass : passes) {
    pass.thread.join();
    if (failure) continue;
    if (pass.failure) {
      failure = pass.failure;
      cancel = true;
      continue;
    }
    try {
      pass.output->Commit();
    } catch (...) {
      failure = std::current_exception();
      cancel = true;
    }
  }
  // Outputs not committed remove their temporary files as they go.
  passes.clear();
  if (failure) std::rethrow_exception(failure);
  if (notMade) std::rethrow_exception(notMade);
}

}  // namespace

void RunPasses(std::initializer_list<const FlavourFile*> order, int codeSet, bool sideBySide,
               const std::function<bool()>& ready, const PassBody& body) {
  if (sideBySide) {
    PassesSideBySide(order, codeSet, ready, body);
  } else {
    PassesOneAfterAnother(order, codeSet, ready, body);
  }
}

}  // namespace kv::bulletin
