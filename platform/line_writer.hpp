// Text written line by line with CR LF line ends: TEMP.TMP and the terrain
// file (written under partial names until they are complete,
// platform/partial_file.hpp), and ranges of a file copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_error.hpp"
#include "platform/file_layout.hpp"
#include "platform/line_reader.hpp"

namespace traxgen::platform {

// Files are written in pieces of kWriteChunk bytes.
inline constexpr std::size_t kWriteChunk = 1024 * 1024;

// Bytes written one after the other into storage that grows without being
// cleared first, so that room at the end can be handed out and written in
// place.
class WriteBuffer {
 public:
  // The storage, once something is written, holds at least first bytes.
  explicit WriteBuffer(std::size_t first = 0) : first_(first) {}
  WriteBuffer(WriteBuffer&& other) noexcept { *this = std::move(other); }
  WriteBuffer& operator=(WriteBuffer&& other) noexcept;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {storage_.get(), size_}; }
  void Clear() { size_ = 0; }
  // True when bytes more fit without the storage growing.
  bool HasRoom(std::size_t bytes) const { return capacity_ - size_ >= bytes; }
  // Room for bytes bytes at the end, which Commit(end) makes part of what was
  // written as far as end; anything else written in between takes it back.
  char* Room(std::size_t bytes) {
    if (!HasRoom(bytes)) Grow(bytes);
    return storage_.get() + size_;
  }
  void Commit(char* end) { size_ = static_cast<std::size_t>(end - storage_.get()); }
  void Append(std::string_view bytes);

 private:
  void Grow(std::size_t bytes);

  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;  // the bytes written, at the start of storage_
  std::size_t first_ = 0;
};

class FileRangeCopier;

class LineWriter {
 public:
  virtual ~LineWriter() = default;
  // Writes text and a CR LF line end.
  virtual void WriteLine(std::string_view text) = 0;
  // Writes bytes as they are (used to copy whole records that already carry
  // their line ends).
  virtual void WriteRaw(std::string_view bytes) = 0;
  // Writes whole lines with their CR LF ends, none of which a consumer of the
  // lines needs to see (a record's fixed and point lines); as WriteRaw unless
  // a writer hands its lines on.
  virtual void WriteKnownLines(std::string_view lines) { WriteRaw(lines); }
  // Room for bytes bytes of such lines in the writer's own buffer, to be
  // written there in place and then written as WriteKnownLines writes them
  // with Commit(end), end where they end; nothing else is written in
  // between. Null when the writer has no room to give: then the lines are
  // built elsewhere and handed to WriteKnownLines.
  virtual char* Room(std::size_t bytes) {
    static_cast<void>(bytes);
    return nullptr;
  }
  virtual void Commit(char* end) { static_cast<void>(end); }
  // Writes the bytes of layout, its ranges read from source: in order, the
  // ranges as source copies them, unless a writer writes them at their
  // offsets.
  virtual void WriteLayout(const FileLayout& layout, FileRangeCopier& source);
};

class FileLineWriter : public LineWriter {
 public:
  enum class Mode {
    kReplace,    // created, or emptied when it exists
    kCreateNew,  // created; fails when the file exists already
  };
  // Messages name the file label, or path when label is empty.
  FileLineWriter(const std::string& path, Mode mode, std::string label = {});
  // Whether a descriptor handed in stays open when the writer is done.
  enum class Descriptor {
    kBorrowed,  // stays open (standard output); may append, so that layouts
                // are written in order
    kOwned,     // closed by the writer: a file of the run's own
  };
  // Writes to an open descriptor; label names it in messages.
  FileLineWriter(int fd, std::string label, Descriptor descriptor = Descriptor::kBorrowed);
  ~FileLineWriter() override;
  FileLineWriter(const FileLineWriter&) = delete;
  FileLineWriter& operator=(const FileLineWriter&) = delete;

  void WriteLine(std::string_view text) override;
  void WriteRaw(std::string_view bytes) override;
  // Room in the write buffer, which is flushed first when the room is not
  // there and grows when it is still too small.
  char* Room(std::size_t bytes) override;
  void Commit(char* end) override;
  // Reserves room for about this many bytes where the file system allows it
  // (the file keeps its size).
  void Reserve(std::uint64_t bytes);
  // Reserves room ahead of the writes, a step at a time, where the file
  // system allows it, for a file whose size is not known before; asked
  // before the first write. What is left beyond its end is given back when
  // the file is closed.
  void ReserveAsItGrows();
  // From now on writes a layout on this many threads at once, each taking
  // the next stretch of up to stretch bytes, filling a buffer of it from
  // the source file and the lines, and writing it at its offset; what is
  // written before and after it goes through the buffer. The bytes are
  // those of the plain writing; the first error (in the order of the
  // stretches) comes once every thread has stopped. Only a regular file
  // that the writer opened itself, and not on Windows: nothing changes for
  // the others.
  void WriteLayoutsOnThreads(unsigned threads, std::size_t stretch = kWriteChunk);
  void WriteLayout(const FileLayout& layout, FileRangeCopier& source) override;
  // Flushes and closes; throws FileError when a write or the close failed.
  void Close();
  const std::string& path() const { return path_; }

 private:
  // Writes all of bytes to fd; throws FileError naming label, or
  // Interrupted when a signal ends a write that may wait.
  static void WriteAll(int fd, std::string_view bytes, bool mayWait, const std::string& label);
  void Flush();
  void Abandon();
  void Release();
  // Reserves room for the next bytes when ReserveAsItGrows asked for it.
  void ReserveAhead(std::size_t bytes);
  // Gives back what is reserved beyond the end of the file.
  void GiveBackReserve();
  void Write(std::string_view bytes);

  std::string path_;
  std::string label_;
  int fd_ = -1;
  bool ownsFd_ = true;
  bool mayWait_ = false;  // writes may wait on a reader (a pipe)
  // Flushed once it holds kWriteChunk bytes, so that what is written after
  // that, up to kReadChunk bytes, finds room.
  WriteBuffer buffer_{kWriteChunk + kReadChunk};
  unsigned layoutThreads_ = 0;  // 0: layouts are written in order
  std::size_t layoutStretch_ = kWriteChunk;
  std::uint64_t written_ = 0;   // bytes written at the file's end
  std::uint64_t reserved_ = 0;  // reserved up to here
  bool reserveAhead_ = false;   // asked for, and not yet given back
  bool reserveRefused_ = false;
};

// Writes through to another writer and hands each line of what is written
// to a consumer, split as the readers split a file, with its offsets in the
// bytes written.
class TappedLineWriter : public LineWriter {
 public:
  TappedLineWriter(LineWriter& out, LineConsumer& consumer) : out_(out), consumer_(consumer) {}
  void WriteLine(std::string_view text) override;
  void WriteRaw(std::string_view bytes) override;
  // Writes the lines through and only counts their bytes.
  void WriteKnownLines(std::string_view lines) override;
  // The room of the writer written to, when it has one and no bytes wait
  // for their line end.
  char* Room(std::size_t bytes) override;
  void Commit(char* end) override;
  // Hands over a last line that lacks its line end; returns the number of
  // bytes written.
  std::uint64_t Finish();
  // The bytes written so far; where the next line begins when none waits
  // for its line end.
  std::uint64_t Written() const { return offset_ + pending_.size(); }

 private:
  void Take();

  LineWriter& out_;
  LineConsumer& consumer_;
  std::uint64_t offset_ = 0;  // where pending_ begins
  std::string pending_;       // bytes of lines not yet complete
  const char* room_ = nullptr;  // the room handed out last
};

// Copies byte ranges of a file to a writer (the assembly gathers the
// records of each cell from TEMP.TMP this way), read at their offsets into
// the room of the writer where it has room (the records are known lines).
class FileRangeCopier {
 public:
  // Opens the file at path; throws FileError.
  explicit FileRangeCopier(const std::string& path);
  // Reads the open descriptor fd, which stays open (a file of the run's
  // own, read through the descriptor it was written with); label names it
  // in messages.
  FileRangeCopier(int fd, std::string label);
  ~FileRangeCopier();
  FileRangeCopier(const FileRangeCopier&) = delete;
  FileRangeCopier& operator=(const FileRangeCopier&) = delete;
  void Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out);
  int descriptor() const { return fd_; }
  const std::string& label() const { return label_; }

 private:
  std::string label_;
  int fd_ = -1;
  bool ownsFd_ = true;
  std::vector<char> buffer_;
};

// A writer of standard output (which stays open), named label in messages.
std::unique_ptr<FileLineWriter> OpenStandardOutput(const std::string& label);

}  // namespace traxgen::platform
