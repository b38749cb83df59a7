/*
 * Writes and reads zip archives whose entries are compressed with raw deflate through zlib.
 * TZipWriter::Create opens a uniquely named ".part" file next to the target. AddFile and AddFolder
 * stream each source file through a 1 MiB buffer as a local header, deflate data and a data
 * descriptor, and remember an Entry for it. Commit appends the central directory and end records,
 * switching to ZIP64 records when they are needed, then closes the part file and renames it onto
 * the archive path; a writer destroyed without a successful Commit deletes its part file.
 * TZipReader::Open locates and bounds-checks the central directory into a list of entries, and
 * Extract inflates one entry while checking its size and CRC-32.
 */
#include "sysutil/ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "sysutil/UniqueName.h"

namespace kelvara {
namespace {

// The capacity of the writer's pending_ buffer, and the size of each input and output block passed
// to zlib when deflating and inflating.
constexpr std::size_t kBufferSize = 1u << 20;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kFlagEncrypted = 1u << 0;
constexpr std::uint16_t kFlagDataDescriptor = 1u << 3;
constexpr std::uint16_t kFlagStrongEncryption = 1u << 6;
constexpr std::uint16_t kFlagUtf8 = 1u << 11;
// The writer emits only this method, and Extract rejects entries that use any other.
constexpr std::uint16_t kMethodDeflate = 8;
// Host 10 (Windows NTFS), zip format version 6.3.
constexpr std::uint16_t kVersionMadeBy = (10u << 8) | 63u;
// Version needed to extract, chosen per entry: 20 for plain deflate entries, 45 for entries that
// carry ZIP64 fields.
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint32_t kDosArchiveAttribute = 0x20;
// A 32-bit size or offset field that holds this value tells readers the real value is in the ZIP64
// extra field. The writer switches to ZIP64 at values of kMax32 or more, so a real 32-bit value
// never equals the marker.
constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
constexpr std::uint64_t kMax16 = 0xFFFFu;
// The longest end record: 22 bytes and a comment of up to 65535.
constexpr std::uint64_t kEndSearch = 22 + 65535;
// Open refuses a central directory larger than 256 MiB, so a damaged size field cannot make it
// allocate an unbounded buffer.
constexpr std::uint64_t kMaxCentralDirectory = 256u << 20;

// Put16, Put32 and Put64 append little-endian, low byte first, and silently drop higher bits:
// Put16 of 70000 would write 4464. Callers guard the values that could exceed the width, such as
// the name length.
void Put16(std::vector<std::uint8_t>& out, std::uint64_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Builds a value from `bytes` little-endian bytes, starting from the last one: the bytes 50 4b 03
// 04 give 0x04034b50, the local header signature.
std::uint64_t Get(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Largest deflate output for `size` input bytes, with room for the
// stream's block headers.
std::uint64_t DeflateBound(std::uint64_t size) { return size + (size >> 12) + (size >> 14) + (size >> 25) + 64; }

// Records a failure that is not a stop and returns false, so callers can write `return Fail(...)`.
// Unlike TZipWriter::Failed, it does not mark the writer broken.
bool Fail(TZipError& error, std::wstring message) {
  error.stopped = false;
  error.message = std::move(message);
  return false;
}

// Setting stopped lets callers tell a user-requested stop apart from a real failure.
bool Stop(TZipError& error, const std::wstring& path) {
  error.stopped = true;
  error.message = L"Stopped while working on \"" + path + L"\".";
  return false;
}

// A missing callback means a stop is never requested.
bool StopRequested(const TZipOptions& options) { return options.stopRequested && options.stopRequested(); }

void Report(const TZipOptions& options, std::uint64_t done, std::uint64_t total) {
  if (options.progress) options.progress(done, total);
}

// Reads exactly `size` bytes or fails.
bool ReadExactly(platform::HostReadStream& in, std::uint8_t* buffer, std::size_t size, platform::HostFileError& error) {
  // Read may deliver fewer bytes than asked, so the loop keeps reading. A read of zero bytes means
  // the file ended early; it is reported as an error rather than looping forever.
  while (size > 0) {
    std::size_t got = 0;
    if (!in.Read(buffer, size, got, error)) return false;
    if (got == 0) {
      error.failed = true;
      error.message = L"the file ends early";
      return false;
    }
    buffer += got;
    size -= got;
  }
  return true;
}

// Names with flag bit 11 are UTF-8; others are taken as UTF-8 when they
// are valid UTF-8 (ASCII is both), else byte by byte.
std::wstring DecodeName(const std::uint8_t* bytes, std::size_t size, std::uint16_t flags) {
  // Decoding and re-encoding must give back the same bytes for the name to count as UTF-8; ASCII
  // names always pass this test. Otherwise each byte becomes the character with the same code.
  const std::string_view raw(reinterpret_cast<const char*>(bytes), size);
  const std::wstring utf8 = FromUtf8(raw);
  if ((flags & kFlagUtf8) != 0 || ToUtf8(utf8) == raw) return utf8;
  std::wstring bytewise;
  for (const unsigned char c : raw) bytewise.push_back(static_cast<wchar_t>(c));
  return bytewise;
}

// One file to pack: its entry name (the prefix plus "/"-separated parts), its host path, and its
// listed size, which feeds the progress total.
struct CollectedFile {
  std::wstring entryName;
  std::wstring path;
  std::uint64_t size = 0;
};

// Walks the folder depth-first, collecting files only, so empty folders produce no entries.
// Failing to list any subfolder fails the whole collection. leaveOut receives both the entry name
// and the host path.
bool CollectTree(const std::wstring& folder, const std::wstring& prefix,
                 const std::function<bool(const std::wstring&, const std::wstring&)>& leaveOut,
                 std::vector<CollectedFile>& files) {
  platform::HostFilesApi& host = platform::HostFiles();
  std::vector<platform::HostFileInfo> items;
  if (!host.ListFolder(folder, items)) return false;
  // Sorting by name within each folder gives the same entry order on every run. std::wstring
  // comparison orders by code unit, so case matters.
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const auto& item : items) {
    const std::wstring path = folder + host.Separator() + item.name;
    if (item.isFolder) {
      // Subfolder prefixes always use "/", whatever the host separator is.
      if (!CollectTree(path, prefix + item.name + L"/", leaveOut, files)) return false;
    } else if (!leaveOut(prefix + item.name, path)) {
      files.push_back(CollectedFile{prefix + item.name, path, item.size});
    }
  }
  return true;
}

}  // namespace

// Converts Unix seconds to local time and packs it in DOS form: the date in the high 16 bits as
// (year-1980)<<9 | month<<5 | day, the time in the low 16 bits as hour<<11 | minute<<5 |
// seconds/2. For example, 2019-03-05 14:07:09 gives date 39<<9|3<<5|5 = 20069 and time
// 14<<11|7<<5|4 = 28900.
std::uint32_t DosDateTimeFromUnix(std::int64_t unixSeconds) {
  static std::mutex lock;
  const auto seconds = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  bool known = false;
  {
    // std::localtime returns a pointer to shared static storage. Copying the result while holding
    // the lock keeps concurrent calls of this function from overwriting it before it is copied.
    const std::lock_guard<std::mutex> guard(lock);
    if (const std::tm* tm = std::localtime(&seconds)) {
      local = *tm;
      known = true;
    }
  }
  // An unknown time, or one before 1980 (tm_year below 80), becomes year 0, month 1, day 1 at
  // 00:00, that is 1980-01-01.
  if (!known || local.tm_year < 80) return (1u << 5 | 1u) << 16;
  // The year field has 7 bits, so the year is capped at 127 rather than overflowing into the month
  // bits.
  const auto year = static_cast<std::uint32_t>(std::min(local.tm_year - 80, 127));
  const std::uint32_t date =
      year << 9 | static_cast<std::uint32_t>(local.tm_mon + 1) << 5 | static_cast<std::uint32_t>(local.tm_mday);
  const std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour) << 11 |
                             static_cast<std::uint32_t>(local.tm_min) << 5 |
                             static_cast<std::uint32_t>(std::min(local.tm_sec, 59) / 2);
  return date << 16 | time;
}

// Everything the central directory needs about one written entry; entries_ keeps them, in the
// order they were added, until Commit.
struct TZipWriter::Entry {
  std::string name;  // UTF-8
  std::uint32_t dosDateTime = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  // The archive position of the entry's local header.
  std::uint64_t offset = 0;
  // Fixed before any data is written, because the local header goes out before the sizes are
  // known.
  bool zip64 = false;
};

TZipWriter::TZipWriter(Token, std::wstring archivePath, std::wstring partPath,
                       std::unique_ptr<platform::HostWriteStream> out, TZipOptions options)
    : archivePath_(std::move(archivePath)),
      partPath_(std::move(partPath)),
      out_(std::move(out)),
      options_(std::move(options)) {
  // Reserving the full buffer up front means filling it never reallocates.
  pending_.reserve(kBufferSize);
}

std::unique_ptr<TZipWriter> TZipWriter::Create(const std::wstring& archivePath, TZipOptions options, TZipError& error) {
  // The part name is "<archive>.<16 hex digits>.part". The archive path itself is untouched until
  // Commit renames the part file onto it, and the unique suffix keeps a stale part file from an
  // earlier run from being reused.
  const std::wstring part = archivePath + L"." + UniqueNameSuffix() + L".part";
  platform::HostFileError fileError;
  auto out = platform::HostFiles().CreateForWriting(part, fileError);
  if (!out) {
    Fail(error, fileError.message);
    return nullptr;
  }
  return std::make_unique<TZipWriter>(Token{}, archivePath, part, std::move(out), std::move(options));
}

TZipWriter::~TZipWriter() {
  if (committed_) return;
  // The stream is released first, so the part file is no longer held open when it is deleted.
  out_.reset();
  platform::HostFiles().ForceDeleteFile(partPath_);
}

// Marks the writer broken, because the part file may already hold a partial entry; after this,
// AddOne and Commit refuse.
bool TZipWriter::Failed(TZipError& error, const std::wstring& message) {
  broken_ = true;
  return Fail(error, message);
}

bool TZipWriter::Flush(TZipError& error) {
  if (pending_.empty()) return true;
  platform::HostFileError fileError;
  // pending_ is cleared only after a successful write.
  if (!out_->Write(pending_.data(), pending_.size(), fileError)) return Failed(error, fileError.message);
  pending_.clear();
  return true;
}

bool TZipWriter::Put(const std::uint8_t* data, std::size_t size, TZipError& error) {
  // offset_ counts every byte handed to Put, whether buffered or already written, so it is always
  // the archive position of the next byte. Entry offsets and compressed sizes are derived from it.
  offset_ += size;
  while (size > 0) {
    const std::size_t room = kBufferSize - pending_.size();
    const std::size_t take = std::min(room, size);
    pending_.insert(pending_.end(), data, data + take);
    data += take;
    size -= take;
    // The buffer is flushed each time it fills; whatever remains waits for a later Put or for
    // Commit's final Flush.
    if (pending_.size() == kBufferSize && !Flush(error)) return false;
  }
  return true;
}

bool TZipWriter::AddFile(const std::wstring& entryName, const std::wstring& sourcePath, TZipError& error) {
  platform::HostFileInfo info;
  // The size serves only as the progress total; it is 0 when the file's info cannot be read.
  const std::uint64_t size = platform::HostFiles().GetFileInfo(sourcePath, info) ? info.size : 0;
  return AddOne(entryName, sourcePath, 0, size, error);
}

bool TZipWriter::AddFolder(const std::wstring& folder, const std::wstring& prefix, TZipError& error,
                           const std::function<bool(const std::wstring& entryName)>& leaveOut) {
  // The archive never packs itself: its temporary file, or the file it
  // replaces, may lie inside the folder.
  const bool caseless = platform::HostFiles().Separator() == L'\\';
  auto same = [caseless](const std::wstring& a, const std::wstring& b) {
    return caseless ? CompareText(a, b) == 0 : a == b;
  };
  auto skip = [&](const std::wstring& entryName, const std::wstring& path) {
    return same(path, partPath_) || same(path, archivePath_) || (leaveOut && leaveOut(entryName));
  };
  std::vector<CollectedFile> files;
  // Nothing has been written at this point, so a listing failure uses Fail and leaves the writer
  // usable.
  if (!CollectTree(folder, prefix, skip, files)) return Fail(error, L"Cannot list the folder \"" + folder + L"\".");
  std::uint64_t total = 0;
  for (const auto& f : files) total += f.size;
  std::uint64_t done = 0;
  for (const auto& f : files) {
    // Progress runs across the whole folder: each file reports from the sum of the sizes before it
    // against the total of all listed sizes. A failing file ends the loop, and the entries already
    // added stay in entries_.
    if (!AddOne(f.entryName, f.path, done, total, error)) return false;
    done += f.size;
  }
  return true;
}

bool TZipWriter::AddOne(const std::wstring& entryName, const std::wstring& sourcePath, std::uint64_t progressBase,
                        std::uint64_t progressTotal, TZipError& error) {
  if (broken_ || committed_) return Fail(error, L"The archive \"" + archivePath_ + L"\" is closed.");
  platform::HostFilesApi& host = platform::HostFiles();
  platform::HostFileError fileError;
  auto in = host.OpenForReading(sourcePath, fileError);
  if (!in) return Failed(error, fileError.message);
  platform::HostFileInfo info;
  host.GetFileInfo(sourcePath, info);

  Entry entry;
  entry.name = ToUtf8(entryName);
  // The header stores the name length in 16 bits, so the UTF-8 name must be 1 to 65535 bytes long.
  if (entry.name.empty() || entry.name.size() > kMax16) return Failed(error, L"Bad entry name \"" + entryName + L"\".");
  entry.dosDateTime = DosDateTimeFromUnix(info.writeTimeUnix);
  entry.offset = offset_;
  // ZIP64 is chosen up front when forced, when the worst-case deflate output could reach 4 GiB, or
  // when the header starts at or past 4 GiB. For example, a 4,294,000,000-byte file is below 4
  // GiB, but its bound of 4,295,310,614 is not, so it gets ZIP64 fields.
  entry.zip64 = options_.forceZip64 || DeflateBound(in->Size()) >= kMax32 || offset_ >= kMax32;

  std::vector<std::uint8_t> header;
  Put32(header, kLocalHeaderSignature);
  Put16(header, entry.zip64 ? kVersionZip64 : kVersionDeflate);
  // Bit 3 places the CRC and sizes in a descriptor after the data, which is what allows this
  // header to be written before compressing. Bit 11 marks the name as UTF-8.
  Put16(header, kFlagDataDescriptor | kFlagUtf8);
  Put16(header, kMethodDeflate);
  Put32(header, entry.dosDateTime);
  Put32(header, 0);  // CRC-32, sizes: in the data descriptor
  // For ZIP64 entries, the kMax32 markers send readers to the extra field that follows the name.
  Put32(header, entry.zip64 ? kMax32 : 0);
  Put32(header, entry.zip64 ? kMax32 : 0);
  Put16(header, entry.name.size());
  // 20 bytes: a 4-byte field header plus two zeroed 8-byte sizes.
  Put16(header, entry.zip64 ? 20 : 0);
  header.insert(header.end(), entry.name.begin(), entry.name.end());
  if (entry.zip64) {
    Put16(header, kZip64ExtraId);
    Put16(header, 16);
    Put64(header, 0);
    Put64(header, 0);
  }
  if (!Put(header.data(), header.size(), error)) return false;

  z_stream stream{};
  // Negative window bits select raw deflate, with no zlib header or trailer, as zip requires. The
  // level is clamped into 0..9.
  if (deflateInit2(&stream, std::clamp(options_.level, 0, 9), Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return Failed(error, L"Cannot start compressing \"" + sourcePath + L"\".");
  // Releases zlib's state on every return path out of this function.
  struct DeflateEnd {
    z_stream& s;
    ~DeflateEnd() { deflateEnd(&s); }
  } ender{stream};

  std::vector<std::uint8_t> input(kBufferSize);
  std::vector<std::uint8_t> output(kBufferSize);
  uLong crc = crc32(0, nullptr, 0);
  // The offset just before the first compressed byte; offset_ minus this value gives the
  // compressed size.
  const std::uint64_t dataStart = offset_;
  bool atEnd = false;
  // The final read returns 0 bytes and triggers Z_FINISH, so the deflate stream is properly ended
  // even for an empty file.
  while (!atEnd) {
    if (StopRequested(options_)) {
      // A stop leaves a partial entry in the part file, so the writer is marked broken.
      broken_ = true;
      return Stop(error, archivePath_);
    }
    std::size_t got = 0;
    if (!in->Read(input.data(), input.size(), got, fileError)) return Failed(error, fileError.message);
    atEnd = got == 0;
    entry.size += got;
    crc = crc32(crc, input.data(), static_cast<uInt>(got));
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(got);
    // If a call filled the whole output buffer, deflate may have more output pending, so it is
    // called again; the loop ends with the first call that leaves room.
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      const int result = deflate(&stream, atEnd ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_ERROR) return Failed(error, L"Cannot compress \"" + sourcePath + L"\".");
      if (!Put(output.data(), output.size() - stream.avail_out, error)) return false;
    } while (stream.avail_out == 0);
    // The total is raised to at least the amount done, since a file may have grown beyond its
    // listed size.
    Report(options_, progressBase + entry.size, std::max(progressTotal, progressBase + entry.size));
  }
  entry.crc = static_cast<std::uint32_t>(crc);
  entry.compressedSize = offset_ - dataStart;
  // If the file grew past 4 GiB after the ZIP64 choice was made, the 32-bit descriptor cannot hold
  // its sizes, so the entry fails.
  if (!entry.zip64 && (entry.size >= kMax32 || entry.compressedSize >= kMax32))
    return Failed(error, L"The file \"" + sourcePath + L"\" grew beyond 4 GiB while it was being archived.");

  // The width of the sizes in the descriptor, 8 bytes with ZIP64 and 4 without, must match the
  // choice announced in the header.
  std::vector<std::uint8_t> descriptor;
  Put32(descriptor, kDataDescriptorSignature);
  Put32(descriptor, entry.crc);
  if (entry.zip64) {
    Put64(descriptor, entry.compressedSize);
    Put64(descriptor, entry.size);
  } else {
    Put32(descriptor, entry.compressedSize);
    Put32(descriptor, entry.size);
  }
  if (!Put(descriptor.data(), descriptor.size(), error)) return false;
  entries_.push_back(std::move(entry));
  return true;
}

bool TZipWriter::Commit(TZipError& error) {
  if (broken_ || committed_) return Fail(error, L"The archive \"" + archivePath_ + L"\" is closed.");
  const std::uint64_t directoryOffset = offset_;
  // The 16-bit entry counts can hold at most 65534 before reaching the kMax16 marker, so 65535 or
  // more entries need the ZIP64 end records.
  bool anyZip64 = options_.forceZip64 || entries_.size() >= kMax16;
  for (const Entry& e : entries_) {
    std::vector<std::uint8_t> h;
    Put32(h, kCentralHeaderSignature);
    Put16(h, kVersionMadeBy);
    Put16(h, e.zip64 ? kVersionZip64 : kVersionDeflate);
    Put16(h, kFlagDataDescriptor | kFlagUtf8);
    Put16(h, kMethodDeflate);
    Put32(h, e.dosDateTime);
    Put32(h, e.crc);
    Put32(h, e.zip64 ? kMax32 : e.compressedSize);
    Put32(h, e.zip64 ? kMax32 : e.size);
    Put16(h, e.name.size());
    // 28 bytes: a 4-byte field header plus 8 bytes each for size, compressed size and offset,
    // because all three 32-bit fields above hold kMax32.
    Put16(h, e.zip64 ? 28 : 0);
    Put16(h, 0);  // comment
    Put16(h, 0);  // disk
    Put16(h, 0);  // internal attributes
    Put32(h, kDosArchiveAttribute);
    Put32(h, e.zip64 ? kMax32 : e.offset);
    h.insert(h.end(), e.name.begin(), e.name.end());
    if (e.zip64) {
      anyZip64 = true;
      Put16(h, kZip64ExtraId);
      Put16(h, 24);
      Put64(h, e.size);
      Put64(h, e.compressedSize);
      Put64(h, e.offset);
    }
    if (!Put(h.data(), h.size(), error)) return false;
  }
  const std::uint64_t directorySize = offset_ - directoryOffset;
  // The ZIP64 end records are also needed when the directory starts at or past 4 GiB, or is itself
  // that long.
  anyZip64 = anyZip64 || directoryOffset >= kMax32 || directorySize >= kMax32;
  std::vector<std::uint8_t> end;
  if (anyZip64) {
    const std::uint64_t zip64End = offset_;
    Put32(end, kZip64EndSignature);
    // 44 is the length of the record after this field: 56 bytes minus the 12 bytes of signature
    // and size.
    Put64(end, 44);
    Put16(end, kVersionMadeBy);
    Put16(end, kVersionZip64);
    Put32(end, 0);
    Put32(end, 0);
    Put64(end, entries_.size());
    Put64(end, entries_.size());
    Put64(end, directorySize);
    Put64(end, directoryOffset);
    // The locator records the disk holding the ZIP64 end record (0), that record's offset, and the
    // total number of disks (1).
    Put32(end, kZip64LocatorSignature);
    Put32(end, 0);
    Put64(end, zip64End);
    Put32(end, 1);
  }
  Put32(end, kEndSignature);
  Put16(end, 0);
  Put16(end, 0);
  // With ZIP64, the classic end record holds only markers, and readers take the real values from
  // the ZIP64 record.
  Put16(end, anyZip64 ? kMax16 : entries_.size());
  Put16(end, anyZip64 ? kMax16 : entries_.size());
  Put32(end, anyZip64 ? kMax32 : directorySize);
  Put32(end, anyZip64 ? kMax32 : directoryOffset);
  Put16(end, 0);
  // The order is final flush, close, rename, so the archive path receives the file only once all
  // its bytes are written and it is closed.
  if (!Put(end.data(), end.size(), error) || !Flush(error)) return false;
  platform::HostFileError fileError;
  if (!out_->Close(fileError)) return Failed(error, fileError.message);
  out_.reset();
  // If the rename fails, committed_ stays false and the destructor deletes the part file.
  if (!platform::HostFiles().RenameFile(partPath_, archivePath_, fileError)) return Failed(error, fileError.message);
  committed_ = true;
  return true;
}

TZipReader::TZipReader(std::wstring path, std::unique_ptr<platform::HostReadStream> in,
                       std::vector<TZipEntryInfo> entries)
    : path_(std::move(path)), in_(std::move(in)), entries_(std::move(entries)) {}

std::unique_ptr<TZipReader> TZipReader::Open(const std::wstring& archivePath, TZipError& error) {
  platform::HostFileError fileError;
  auto in = platform::HostFiles().OpenForReading(archivePath, fileError);
  if (!in) {
    Fail(error, fileError.message);
    return nullptr;
  }
  const auto damaged = [&](const wchar_t* what) {
    Fail(error, L"\"" + archivePath + L"\" is not a readable zip archive: " + what + L".");
    return nullptr;
  };
  const std::uint64_t fileSize = in->Size();
  if (fileSize < 22) return damaged(L"it is too short");
  // The last 65557 bytes at most: enough to hold an end record with the longest possible comment.
  const std::uint64_t tailSize = std::min(fileSize, kEndSearch);
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(tailSize));
  if (!in->Seek(fileSize - tailSize, fileError) || !ReadExactly(*in, tail.data(), tail.size(), fileError))
    return damaged(L"its end cannot be read");
  std::size_t endAt = std::string::npos;
  // Scans backwards from the last position where 22 bytes still fit, accepting a signature only if
  // its comment length makes the record end exactly at the end of the file. For example, in a
  // 100-byte tail the scan starts at 78, and a record there with no comment ends at 78+22+0 = 100.
  for (std::size_t i = tail.size() - 22 + 1; i-- > 0;) {
    if (Get(&tail[i], 4) == kEndSignature && i + 22 + Get(&tail[i + 20], 2) == tail.size()) {
      endAt = i;
      break;
    }
  }
  if (endAt == std::string::npos) return damaged(L"it has no end record");
  std::uint64_t count = Get(&tail[endAt + 10], 2);
  std::uint64_t directorySize = Get(&tail[endAt + 12], 4);
  std::uint64_t directoryOffset = Get(&tail[endAt + 16], 4);
  const std::uint64_t endPosition = fileSize - tailSize + endAt;
  // A ZIP64 locator is 20 bytes long and sits right before the end record. When it cannot be read
  // or has the wrong signature, the 32-bit values read above are kept.
  if (endPosition >= 20) {
    std::uint8_t locator[20];
    if (in->Seek(endPosition - 20, fileError) && ReadExactly(*in, locator, sizeof locator, fileError) &&
        Get(locator, 4) == kZip64LocatorSignature) {
      const std::uint64_t zip64End = Get(locator + 8, 8);
      std::uint8_t record[56];
      // The ZIP64 end record must lie before the locator.
      if (zip64End > endPosition - 20 || !in->Seek(zip64End, fileError) ||
          !ReadExactly(*in, record, sizeof record, fileError) || Get(record, 4) != kZip64EndSignature)
        return damaged(L"its ZIP64 end record is damaged");
      count = Get(record + 32, 8);
      directorySize = Get(record + 40, 8);
      directoryOffset = Get(record + 48, 8);
    }
  }
  // Besides lying inside the file and staying under 256 MiB, the directory must have room for at
  // least 46 bytes per entry: a 460-byte directory allows at most 10 entries.
  if (directoryOffset > fileSize || directorySize > fileSize - directoryOffset ||
      directorySize > kMaxCentralDirectory || count > directorySize / 46)
    return damaged(L"its central directory lies outside the file");
  std::vector<std::uint8_t> directory(static_cast<std::size_t>(directorySize));
  if (!in->Seek(directoryOffset, fileError) || !ReadExactly(*in, directory.data(), directory.size(), fileError))
    return damaged(L"its central directory cannot be read");

  std::vector<TZipEntryInfo> entries;
  std::size_t at = 0;
  for (std::uint64_t n = 0; n < count; ++n) {
    // The fixed 46 bytes and the signature are checked before any field of the header is read.
    if (directory.size() - at < 46 || Get(&directory[at], 4) != kCentralHeaderSignature)
      return damaged(L"its central directory is damaged");
    const std::uint8_t* h = &directory[at];
    TZipEntryInfo e;
    e.flags = static_cast<std::uint16_t>(Get(h + 8, 2));
    e.method = static_cast<std::uint16_t>(Get(h + 10, 2));
    // The time is stored first and the date second; joining them with the date in the high half
    // gives the same layout that DosDateTimeFromUnix produces.
    e.dosDateTime = static_cast<std::uint32_t>(Get(h + 12, 2) | Get(h + 14, 2) << 16);
    e.crc = static_cast<std::uint32_t>(Get(h + 16, 4));
    e.compressedSize = Get(h + 20, 4);
    e.size = Get(h + 24, 4);
    const std::size_t nameLength = Get(h + 28, 2);
    const std::size_t extraLength = Get(h + 30, 2);
    const std::size_t commentLength = Get(h + 32, 2);
    e.localHeaderOffset = Get(h + 42, 4);
    // The name, extra field and comment must all fit in what remains of the directory.
    if (directory.size() - at - 46 < nameLength + extraLength + commentLength)
      return damaged(L"its central directory is damaged");
    e.name = DecodeName(h + 46, nameLength, e.flags);
    // ZIP64 sizes and offset follow in the order of the fields that hold
    // the 32-bit maximum.
    const std::uint8_t* extra = h + 46 + nameLength;
    // Walks the extra fields as (id, length, data) records; a field that runs past the extra area
    // ends the walk without an error.
    for (std::size_t x = 0; x + 4 <= extraLength;) {
      const std::uint64_t id = Get(extra + x, 2);
      const std::size_t length = Get(extra + x + 2, 2);
      if (x + 4 + length > extraLength) break;
      if (id == kZip64ExtraId) {
        const std::uint8_t* field = extra + x + 4;
        std::size_t left = length;
        // For example, if only the compressed size holds kMax32, exactly one 8-byte value is read,
        // and it goes to compressedSize.
        for (std::uint64_t* value : {&e.size, &e.compressedSize, &e.localHeaderOffset}) {
          if (*value != kMax32) continue;
          if (left < 8) return damaged(L"its ZIP64 sizes are damaged");
          *value = Get(field, 8);
          field += 8;
          left -= 8;
        }
      }
      x += 4 + length;
    }
    entries.push_back(std::move(e));
    // Advances past this header's variable parts to the next header.
    at += 46 + nameLength + extraLength + commentLength;
  }
  return std::make_unique<TZipReader>(archivePath, std::move(in), std::move(entries));
}

// The comparison is exact and case-sensitive; if names repeat, the first entry with the name is
// returned.
const TZipEntryInfo* TZipReader::Find(const std::wstring& name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

bool TZipReader::Extract(const TZipEntryInfo& entry, const std::wstring& targetPath, const TZipOptions& options,
                         TZipError& error) {
  const std::wstring where = L"\"" + entry.name + L"\" in \"" + path_ + L"\"";
  // Encrypted and non-deflate entries are refused before the target is created.
  if ((entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) != 0)
    return Fail(error, L"The entry " + where + L" is encrypted.");
  if (entry.method != kMethodDeflate)
    return Fail(error, L"The entry " + where + L" uses compression method " + std::to_wstring(entry.method) +
                           L"; only deflate is supported.");
  platform::HostFilesApi& host = platform::HostFiles();
  platform::HostFileError fileError;
  auto out = host.CreateForWriting(targetPath, fileError);
  if (!out) return Fail(error, fileError.message);
  bool ok = Inflate(entry, *out, options, error);
  if (ok && !out->Close(fileError)) ok = Fail(error, fileError.message);
  // On any failure after the target was created, the stream is released and the target deleted.
  if (!ok) {
    out.reset();
    host.ForceDeleteFile(targetPath);
  }
  return ok;
}

// Finds the data through the entry's local header, whose name and extra lengths can differ from
// those in the central directory.
bool TZipReader::Inflate(const TZipEntryInfo& entry, platform::HostWriteStream& out, const TZipOptions& options,
                         TZipError& error) {
  const std::wstring where = L"\"" + entry.name + L"\" in \"" + path_ + L"\"";
  const auto damaged = [&](const std::wstring& what) {
    return Fail(error, L"The entry " + where + L" " + what + L".");
  };
  platform::HostFileError fileError;
  std::uint8_t local[30];
  if (entry.localHeaderOffset > in_->Size() || !in_->Seek(entry.localHeaderOffset, fileError) ||
      !ReadExactly(*in_, local, sizeof local, fileError) || Get(local, 4) != kLocalHeaderSignature)
    return damaged(L"has no readable local header");
  // The data starts after the 30 fixed bytes of the local header plus its own name and extra
  // lengths.
  const std::uint64_t dataStart = entry.localHeaderOffset + 30 + Get(local + 26, 2) + Get(local + 28, 2);
  if (dataStart > in_->Size() || entry.compressedSize > in_->Size() - dataStart)
    return damaged(L"runs past the end of the archive");
  if (!in_->Seek(dataStart, fileError)) return Fail(error, fileError.message);

  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return damaged(L"cannot be inflated");
  struct InflateEnd {
    z_stream& s;
    ~InflateEnd() { inflateEnd(&s); }
  } ender{stream};
  std::vector<std::uint8_t> input(kBufferSize);
  std::vector<std::uint8_t> output(kBufferSize);
  // The number of compressed bytes not yet read; reads never go past the entry's compressed size.
  std::uint64_t left = entry.compressedSize;
  std::uint64_t written = 0;
  uLong crc = crc32(0, nullptr, 0);
  int result = Z_OK;
  // Input is refilled only after zlib has consumed all of the current block; the loop ends when
  // zlib reports the end of the stream.
  while (result != Z_STREAM_END) {
    if (StopRequested(options)) return Stop(error, path_);
    if (stream.avail_in == 0) {
      // Running out of compressed input before the stream ends means the entry is truncated.
      if (left == 0) return damaged(L"is truncated");
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, input.size()));
      if (!ReadExactly(*in_, input.data(), want, fileError)) return damaged(L"cannot be read: " + fileError.message);
      left -= want;
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(want);
    }
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) return damaged(L"is damaged (its compressed data is invalid)");
    const std::size_t produced = output.size() - stream.avail_out;
    written += produced;
    // The check comes before the write, so the target never receives more bytes than the recorded
    // size.
    if (written > entry.size) return damaged(L"is longer than its recorded size");
    crc = crc32(crc, output.data(), static_cast<uInt>(produced));
    if (produced > 0 && !out.Write(output.data(), produced, fileError)) return Fail(error, fileError.message);
    Report(options, written, entry.size);
  }
  // Both the length and the CRC-32 must match the central directory before the entry counts as
  // extracted.
  if (written != entry.size) return damaged(L"is shorter than its recorded size");
  if (static_cast<std::uint32_t>(crc) != entry.crc) return damaged(L"is damaged (its CRC-32 does not match)");
  return true;
}

}  // namespace kelvara
