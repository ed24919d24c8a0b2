// Files written under a name of their own beside the name they are meant
// for, and given that name only when complete: no file under its final name
// is ever incomplete, and no two runs ever write the same file.
#pragma once

#include <memory>
#include <string>

#include "platform/file_error.hpp"
#include "platform/line_writer.hpp"
#include "platform/signals.hpp"

namespace traxgen::platform {

// A file written as NAME.XXXXXX.partial beside NAME, XXXXXX six letters and
// digits that no other file there had: a name that only this run made. No
// other run removes it while this one lives; it is removed when this object
// goes without Commit, and also by the handler of a second interrupting
// signal. One left by a run that was killed (SIGKILL, a crash) is removed
// by the next partial file of NAME: a run holds a lock on its own (on
// Windows, its handle keeps others from opening it alone) until it ends.
class PartialFile {
 public:
  // How Commit gives the file its name.
  enum class Naming {
    kReplace,  // replacing a file of that name
    kNew,      // never replacing one that appeared meanwhile (FileError)
  };
  // Creates the file beside path, empty and open for writing and reading;
  // when a regular file path exists, the new file gets its permissions.
  // Throws FileError naming label, or path when label is empty, and leaves
  // no file.
  explicit PartialFile(const std::string& path, std::string label = {});
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // A writer of the file from its start, named label in messages; its Close
  // comes before Commit.
  std::unique_ptr<FileLineWriter> Writer() const;
  // The file open for reading at offsets, for FileRangeCopier: it reads
  // what the writer wrote and flushed.
  int descriptor() const { return fd_; }
  const std::string& path() const { return partial_; }
  const std::string& label() const { return label_; }
  // Gives the file its name; throws FileError, the file still partial.
  void Commit(Naming naming);
  // Gives the file the name final, in the folder of its own name, unless
  // something has that name: false then, the file still partial. Throws
  // FileError when the rename fails otherwise.
  bool CommitIfFree(const std::string& final);
  // Removes the file; nothing once committed or removed.
  void Remove();

 private:
  // Done with the file: the descriptor closed, the name no longer noted.
  void Release();

  std::string final_;
  std::string label_;
  std::string partial_;
  int fd_ = -1;
  bool done_ = false;
  std::unique_ptr<RemovedOnSignal> noted_;
};

// The name of a partial file of final with the mark (six letters and
// digits), and whether name, a name in the folder of final, is one.
std::string PartialName(const std::string& final, const std::string& mark);
bool IsPartialNameOf(const std::string& name, const std::string& finalName);
// A new mark for a partial name: six letters and digits, different from
// call to call and from process to process.
std::string NewPartialMark();

}  // namespace traxgen::platform
