// Zip archives of deflated entries, written and read in 1 MiB pieces so
// that no entry is ever held in memory whole (a full registry export runs
// to hundreds of megabytes).
//
// The writer streams each entry through deflate into a temporary file
// beside the archive ("<archive>.<unique>.part") and renames it over the
// archive only in Commit: a stopped or failed write leaves no archive and
// no partial file. Entry names are stored in UTF-8 with flag bit 11 and a
// "version made by" of host NTFS, so Info-ZIP and Windows both read them;
// the modification time is the source file's write time in local DOS
// form; sizes and offsets switch to ZIP64 when they reach 4 GiB.
//
// The reader finds an entry in the central directory and inflates it to
// a file, checking its CRC-32 and size. Only deflated, unencrypted entries
// are accepted.
//
// Both report progress and test a stop request between buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HostFilesApi.h"

namespace kelvara {

struct TZipOptions {
  int level = 6;  // deflate level, 0 to 9
  // Bytes of the current operation done so far and in all; called between
  // buffers, on the working thread.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
  // True stops the operation at the next buffer.
  std::function<bool()> stopRequested;
  // Writes every entry and the end records in ZIP64 form, whatever their
  // sizes (for archives that will be appended to beyond 4 GiB, and tests).
  bool forceZip64 = false;
};

// Why an operation ended early: a stop request, or a failure whose message
// names the file and what went wrong.
struct TZipError {
  bool stopped = false;
  std::wstring message;
};

class TZipWriter {
 public:
  // Starts a new archive to be committed as `archivePath`; null (with
  // `error`) when the temporary file cannot be created.
  static std::unique_ptr<TZipWriter> Create(const std::wstring& archivePath, TZipOptions options, TZipError& error);
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;
  // Deletes the temporary file unless the archive was committed.
  ~TZipWriter();

  // Adds the file `sourcePath` as `entryName` ("/" separates folders).
  bool AddFile(const std::wstring& entryName, const std::wstring& sourcePath, TZipError& error);
  // Adds every file below `folder`, named by their path relative to it
  // under `prefix` (empty, or ending in "/"); progress counts the whole tree.
  // Files for which `leaveOut` (given the entry name) is true are skipped,
  // and so are the archive's own file and its temporary file, which may lie
  // inside `folder`.
  bool AddFolder(const std::wstring& folder, const std::wstring& prefix, TZipError& error,
                 const std::function<bool(const std::wstring& entryName)>& leaveOut = {});
  // Writes the central directory, flushes and renames the archive into place.
  bool Commit(TZipError& error);

  // Public for make_unique; use Create.
  struct Token {};
  TZipWriter(Token, std::wstring archivePath, std::wstring partPath, std::unique_ptr<platform::HostWriteStream> out,
             TZipOptions options);

 private:
  struct Entry;
  bool AddOne(const std::wstring& entryName, const std::wstring& sourcePath, std::uint64_t progressBase,
              std::uint64_t progressTotal, TZipError& error);
  bool Put(const std::uint8_t* data, std::size_t size, TZipError& error);
  bool Flush(TZipError& error);
  bool Failed(TZipError& error, const std::wstring& message);

  std::wstring archivePath_;
  std::wstring partPath_;
  std::unique_ptr<platform::HostWriteStream> out_;
  TZipOptions options_;
  std::vector<Entry> entries_;
  std::vector<std::uint8_t> pending_;  // output not yet written
  std::uint64_t offset_ = 0;           // bytes of the archive so far
  bool committed_ = false;
  bool broken_ = false;
};

struct TZipEntryInfo {
  std::wstring name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t dosDateTime = 0;  // date in the high word
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localHeaderOffset = 0;
};

class TZipReader {
 public:
  // Opens `archivePath` and reads its central directory; null (with
  // `error`) when the file cannot be read or is not a zip archive.
  static std::unique_ptr<TZipReader> Open(const std::wstring& archivePath, TZipError& error);

  [[nodiscard]] const std::vector<TZipEntryInfo>& Entries() const { return entries_; }
  // The entry of exactly this name, or null.
  [[nodiscard]] const TZipEntryInfo* Find(const std::wstring& name) const;
  // Inflates `entry` into the new file `targetPath` (which must not
  // exist). On a failure or a stop the partial file is deleted.
  bool Extract(const TZipEntryInfo& entry, const std::wstring& targetPath, const TZipOptions& options,
               TZipError& error);

  // Public for make_unique; use Open.
  TZipReader(std::wstring path, std::unique_ptr<platform::HostReadStream> in, std::vector<TZipEntryInfo> entries);

 private:
  bool Inflate(const TZipEntryInfo& entry, platform::HostWriteStream& out, const TZipOptions& options,
               TZipError& error);

  std::wstring path_;
  std::unique_ptr<platform::HostReadStream> in_;
  std::vector<TZipEntryInfo> entries_;
};

// The local DOS date and time (date in the high word) of a moment given
// in seconds since 1970 UTC; moments before 1980 give 1 January 1980.
std::uint32_t DosDateTimeFromUnix(std::int64_t unixSeconds);

}  // namespace kelvara
