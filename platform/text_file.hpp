// Sequential text files: the SCASM source read line by line, TEMP.TMP and
// the terrain file written line by line with CR LF line ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace traxgen::platform {

// Files are read in pieces of kReadChunk bytes and written in pieces of
// kWriteChunk.
inline constexpr std::size_t kReadChunk = 64 * 1024;
inline constexpr std::size_t kWriteChunk = 1024 * 1024;

// A file that could not be opened, read, written or closed.
class FileError : public std::runtime_error {
 public:
  FileError(std::string file, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// Length of the line end at text[pos] (CR LF, LF or CR), 0 when none is there.
// A CR that is the last byte of text counts as a CR alone.
std::size_t LineEndLength(std::string_view text, std::size_t pos);
// Position of the first CR or LF in text at or after pos, text.size() when
// there is none.
std::size_t LineEndPosition(std::string_view text, std::size_t pos);

// Lines in order. A line ends at CR LF, LF alone or CR alone; the last line
// may lack a line end. The line end is not part of the line.
class LineReader {
 public:
  virtual ~LineReader() = default;
  virtual bool AtEnd() = 0;
  // Reads the next line as a view of the reader's own storage, which holds
  // only until the next call on the reader; false (and line left as it
  // was) at the end.
  virtual bool ReadLineView(std::string_view& line) = 0;
  // Reads the next line into line, reusing its storage; false (and line
  // left as it was) at the end.
  bool ReadLine(std::string& line);
  // Reads the next line; must not be called at the end.
  std::string ReadLine();
};

// Bytes to be written that are all known before the first is: in order,
// ranges of a source file and lines of text. Its pieces are never empty. A
// long stretch of bytes is laid out and written a layout at a time, each
// written after the one before.
class FileLayout {
 public:
  struct Piece {
    std::uint64_t at;      // where its first byte lies in the layout
    std::uint64_t offset;  // where it begins in the source file, or in text() for a line
    std::uint64_t length;
    bool isLine;
  };
  // length bytes of the source file from offset; nothing for 0 bytes.
  void AddRange(std::uint64_t offset, std::uint64_t length);
  // text and a CR LF line end.
  void AddLine(std::string_view text);
  // Whole lines that carry their CR LF ends, as one piece; nothing for none.
  void AddLines(std::string_view lines);
  // Room for this many ranges and lines.
  void Reserve(std::size_t pieces) { pieces_.reserve(pieces); }
  // Empty again, keeping its room.
  void Clear();
  const std::vector<Piece>& pieces() const { return pieces_; }
  std::string_view text() const { return text_; }
  std::uint64_t size() const { return size_; }

 private:
  std::vector<Piece> pieces_;
  std::string text_;
  std::uint64_t size_ = 0;
};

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
  // Writes the bytes of layout, its ranges read from the file at
  // sourcePath: in order, the ranges as FileRangeCopier copies them, unless
  // a writer writes them at their offsets.
  virtual void WriteLayout(const FileLayout& layout, const std::string& sourcePath);
};

// Takes lines one at a time with the byte offsets of their start and of the
// next line.
class LineConsumer {
 public:
  virtual ~LineConsumer() = default;
  virtual void Line(std::string_view line, std::uint64_t begin, std::uint64_t next) = 0;
};

class WriteBehind;

class FileLineReader : public LineReader {
 public:
  // Opens path for reading; throws FileError when it cannot be opened or is
  // a folder.
  explicit FileLineReader(const std::string& path);
  // Reads an open stream (standard input), which stays open; label names it
  // in messages.
  FileLineReader(std::FILE* file, std::string label);
  ~FileLineReader() override;
  FileLineReader(const FileLineReader&) = delete;
  FileLineReader& operator=(const FileLineReader&) = delete;

  bool AtEnd() override;
  bool ReadLineView(std::string_view& line) override;
  // Reads up to size bytes as they are, the buffered ones first; 0 at the end.
  std::size_t ReadRaw(char* to, std::size_t size);
  // Byte offset of the next line to be read.
  std::uint64_t Offset() const { return offset_; }
  const std::string& path() const { return path_; }

 private:
  bool Fill();
  std::size_t Read(char* to, std::size_t size);
  // ReadLineView where the buffer may have to be filled first.
  bool ReadLineViewFilling(std::string_view& line);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = true;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  std::uint64_t offset_ = 0;
};

class FileLineWriter : public LineWriter {
 public:
  enum class Mode {
    kReplace,    // created, or emptied when it exists
    kCreateNew,  // created; fails when the file exists already
  };
  // Messages name the file label, or path when label is empty.
  FileLineWriter(const std::string& path, Mode mode, std::string label = {});
  // Writes to an open descriptor (standard output), which stays open; label
  // names it in messages.
  FileLineWriter(int fd, std::string label);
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
  // Writes length bytes of the open file fd from offset, read straight into
  // the write buffer; sourcePath names fd in messages.
  void CopyFromFile(int fd, std::uint64_t offset, std::uint64_t length,
                    const std::string& sourcePath);
  // From now on hands each full buffer to a thread of its own that writes
  // it, so that the next one fills meanwhile; the bytes and errors are
  // those of the plain writing, an error coming from a later write or from
  // Close. Nothing changes for pipes and devices.
  void WriteBehindOnThread();
  // From now on writes a layout on this many threads at once, each taking
  // the next stretch of up to stretch bytes, filling a buffer of it from
  // the source file and the lines, and writing it at its offset; what is
  // written before and after goes on as before. The bytes are those of the
  // plain writing; the first error (in the order of the stretches) comes
  // once every thread has stopped. Only a regular file that the writer
  // opened itself, and not on Windows: nothing changes for the others.
  void WriteLayoutsOnThreads(unsigned threads, std::size_t stretch = kWriteChunk);
  void WriteLayout(const FileLayout& layout, const std::string& sourcePath) override;
  // Flushes and closes; throws FileError when a write or the close failed.
  void Close();
  const std::string& path() const { return path_; }

 private:
  // Writes all of bytes to fd; throws FileError naming label, or
  // Interrupted when a signal ends a write that may wait.
  static void WriteAll(int fd, std::string_view bytes, bool mayWait, const std::string& label);
  void Flush();
  void Drain();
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
  std::unique_ptr<WriteBehind> behind_;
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
  // True when every byte written so far has been handed over as part of a
  // line (none waits for its line end); then Written() is where the next
  // line begins.
  bool AtLineStart() const { return pending_.empty(); }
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
// records of each cell from TEMP.TMP this way).
class FileRangeCopier {
 public:
  explicit FileRangeCopier(const std::string& path);
  ~FileRangeCopier();
  FileRangeCopier(const FileRangeCopier&) = delete;
  FileRangeCopier& operator=(const FileRangeCopier&) = delete;
  void Copy(std::uint64_t offset, std::uint64_t length, LineWriter& out);

 private:
  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
};

// Hands every line of reader to consumer; returns the offset of the end.
std::uint64_t FeedLines(FileLineReader& reader, LineConsumer& consumer);

// True when something exists at path (file, folder or anything else).
bool PathExists(const std::string& path);
// True when path names a folder, and when it names a regular file.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// True when path names a character device, a pipe, a socket or anything
// else that exists under /dev/ but a block device: something that is
// written to as it is, never replaced (/dev/null, /dev/stdout).
bool IsStreamDevice(const std::string& path);
// The size of a regular file; 0 for anything else or when it cannot be told.
std::uint64_t FileSize(const std::string& path);
// True when both paths exist and name the same file.
bool SameFile(const std::string& a, const std::string& b);
// True when both paths name the same file, also one that does not exist yet
// (the same name once links and ".." are resolved).
bool SamePath(const std::string& a, const std::string& b);
// Removes a file; false, with the reason in *reason when given, when it
// could not be removed (callers cleaning up after a failure may ignore that).
bool RemoveFile(const std::string& path, std::string* reason = nullptr);
// Renames from to to, replacing to; throws FileError.
void RenameFile(const std::string& from, const std::string& to);
// Renames from to to only when nothing of the name to exists, also when
// something appears there meanwhile; throws FileError, and leaves from as
// it was, when to exists or the rename fails.
void RenameWithoutReplacing(const std::string& from, const std::string& to);
// Creates the folder and the folders above it that are missing, as
// `mkdir -p` does; throws FileError.
void CreateFolders(const std::string& path);
// The name of the file that is written in place of path until it is
// complete: path with the ending ".partial".
std::string PartialName(const std::string& path);
// PartialName(path), made free: a regular file of that name, left by an
// earlier run that was ended, is removed; anything else there is a
// FileError.
std::string FreePartialName(const std::string& path);
// Creates PartialName(path) for writing; a file of that name left by an
// earlier run that was killed is replaced. When path exists, the new file
// gets its permissions (FileError, and no file left, when that fails). The
// caller renames it to path when it is complete.
std::unique_ptr<FileLineWriter> CreatePartialFile(const std::string& path);
// Creates a new folder in the temporary folder whose name begins with
// prefix; returns its name. Throws FileError.
std::string CreateTemporaryFolder(const std::string& prefix);
// A writer of standard output (which stays open), named label in messages.
std::unique_ptr<FileLineWriter> OpenStandardOutput(const std::string& label);

// A file that can be read more than once.
class ReadableCopy {
 public:
  // For a regular file, path itself; for anything else (a FIFO, a process
  // substitution, a device) a copy in the temporary folder, made by reading
  // path once, so that the copy can be read as often as needed. Throws
  // FileError. The copy is removed with this object.
  explicit ReadableCopy(const std::string& path);
  ~ReadableCopy();
  ReadableCopy(const ReadableCopy&) = delete;
  ReadableCopy& operator=(const ReadableCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool copied_ = false;
};

}  // namespace traxgen::platform
