// An INI file held whole in memory: the configuration file, the exclusion
// list and the language files.
//
// Reading: a byte-order mark selects UTF-8 or UTF-16; without one the
// caller's default applies (the ANSI code page for the configuration, UTF-16LE
// for language files). Every trimmed line "[name]" opens a section; other
// lines inside a section are keys, split at the first "=" with the blanks
// around it removed (a line without "=" is a key with an empty value).
// Lines starting with ";", blank lines and lines before the first section are
// skipped. Section and key names compare without regard to case and keep
// their order; a repeated section adds its keys to the first one, and of
// repeated keys the first one counts. Undecodable bytes read as U+FFFD (or
// as their ANSI characters), so a damaged file still yields every readable
// key.
//
// Two ways to save. UpdateFile writes every section and key of the object,
// for a file the object owns whole (the exclusion list). SaveChanges is for
// a file that other processes write too (the configuration): the object
// records which keys it set or deleted and which sections it erased, and
// the save reads the file again under a lock beside it, applies exactly
// those changes to what is there now and writes the result, which the
// object then holds. Keys that another process wrote meanwhile survive; of
// a key both changed, this object's value counts.
//
// Both write in the encoding the file was read with (the ANSI code page for
// a new file; UTF-16LE with a BOM when the text holds characters the ANSI
// code page cannot, so nothing is lost), to a temporary file that is then
// renamed over the old one, so a failed or interrupted save leaves the
// previous file intact. A file that exists but cannot be read is never
// overwritten.
//
// Lookups are hashed, case-insensitive and allocation-free. The object is
// not synchronised: a loaded object may be read from several threads at
// once, but nothing may change it meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/ColorText.h"
#include "config/DateTime.h"
#include "platform/Encoding.h"
#include "platform/HostFilesApi.h"

namespace kelvara {

struct TIniEntry {
  std::wstring key;
  std::wstring value;
};

namespace detail {
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view text) const noexcept;
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
};
using TextIndex = std::unordered_map<std::wstring, std::size_t, TextHash, TextEqual>;
}  // namespace detail

class TMemIniFile {
 public:
  // An empty object that saves to `fileName` in `encoding`.
  explicit TMemIniFile(std::wstring fileName = {}, TextEncoding encoding = TextEncoding::Ansi);

  // Reads `fileName` through the host files. A missing file gives an empty
  // object; so does an existing file that cannot be read, which the object
  // then refuses to overwrite (see UpdateFile).
  static TMemIniFile Load(const std::wstring& fileName, TextEncoding defaultEncoding = TextEncoding::Ansi);

  // Replaces the content with the parsed `text`, as a load does: nothing of
  // it counts as a change for SaveChanges.
  void SetText(std::wstring_view text);
  // The text a save writes.
  [[nodiscard]] std::wstring Text() const;

  [[nodiscard]] const std::wstring& FileName() const { return fileName_; }
  [[nodiscard]] TextEncoding Encoding() const { return encoding_; }
  // Why Load could not read an existing file; empty otherwise.
  [[nodiscard]] const std::wstring& LoadError() const { return loadError_; }

  [[nodiscard]] bool SectionExists(std::wstring_view section) const;
  [[nodiscard]] bool ValueExists(std::wstring_view section, std::wstring_view key) const;
  // The stored value, or null when the key is missing; valid until the
  // object changes.
  [[nodiscard]] const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;

  // Section names, key names of a section, and its keys with their values,
  // in file order.
  [[nodiscard]] std::vector<std::wstring> ReadSections() const;
  [[nodiscard]] std::vector<std::wstring> ReadSection(std::wstring_view section) const;
  [[nodiscard]] std::vector<TIniEntry> ReadSectionValues(std::wstring_view section) const;

  // Typed reads: the default when the key is missing or its value is not of
  // the type. A present key with an empty value reads as empty text.
  [[nodiscard]] std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                                        std::wstring_view defaultValue) const;
  // Decimal, or hexadecimal after "$" or "0x"; 32-bit signed.
  [[nodiscard]] int ReadInteger(std::wstring_view section, std::wstring_view key, int defaultValue) const;
  // An integer; any value other than 0 is true.
  [[nodiscard]] bool ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const;
  // A number with the user's decimal separator (or "." or ",").
  [[nodiscard]] double ReadFloat(std::wstring_view section, std::wstring_view key, double defaultValue) const;
  // A float date; a date text is accepted too, as older files hold some
  // float-date keys in that form.
  [[nodiscard]] TDateTime ReadFloatDate(std::wstring_view section, std::wstring_view key, TDateTime defaultValue) const;
  [[nodiscard]] TDateTime ReadDateText(std::wstring_view section, std::wstring_view key, TDateTime defaultValue) const;
  [[nodiscard]] TColor ReadColor(std::wstring_view section, std::wstring_view key, TColor defaultValue) const;

  // Writes replace the value of an existing key in place or append the key
  // (and the section) at the end. Line breaks in keys and values become
  // blanks, as a line-based file cannot hold them. Writes, deletions and
  // erased sections are recorded for SaveChanges, also when they change
  // nothing here (the file may hold the key by now).
  void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  void WriteInteger(std::wstring_view section, std::wstring_view key, int value);
  void WriteBool(std::wstring_view section, std::wstring_view key, bool value);
  void WriteFloat(std::wstring_view section, std::wstring_view key, double value);
  void WriteFloatDate(std::wstring_view section, std::wstring_view key, TDateTime value);
  void WriteDateText(std::wstring_view section, std::wstring_view key, TDateTime value);
  void WriteColor(std::wstring_view section, std::wstring_view key, TColor value);

  void EraseSection(std::wstring_view section);
  void DeleteKey(std::wstring_view section, std::wstring_view key);

  // Writes the whole object to FileName() (temporary file, then rename).
  // False with the reason in `error` when the write fails or when the file
  // existed at Load but could not be read (overwriting it would lose it).
  bool UpdateFile(platform::HostFileError& error);

  // How long SaveChanges waits for another process's save to end.
  static constexpr std::chrono::milliseconds kSaveLockWait{10000};

  // Merges the recorded changes into FileName(): takes the lock file
  // FileName() + ".lock" (waiting up to `lockWait`), reads the file as it is
  // now (a missing file is empty), applies the changes in the order they
  // were made, writes the result in the file's current encoding and then
  // holds it, with no changes left. Nothing recorded: nothing is written.
  // False with the reason in `error`, the file and the recorded changes
  // kept for a later save, when the lock is not had, the write fails, or
  // the file exists but cannot be read now or could not be at Load (the
  // object's settings would then be defaults that replace the user's).
  bool SaveChanges(platform::HostFileError& error, std::chrono::milliseconds lockWait = kSaveLockWait);

 private:
  struct Section {
    std::wstring name;
    std::vector<TIniEntry> entries;
    detail::TextIndex index;
  };
  // The changes to one section since the last save: whether it was erased,
  // then each key written (a value) or deleted (none), in the order first
  // changed after the erasure.
  struct SectionChange {
    std::wstring name;
    bool erased = false;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> keys;
    detail::TextIndex keyIndex;
  };

  [[nodiscard]] const Section* FindSection(std::wstring_view section) const;
  Section& AddSection(std::wstring_view section);
  static void AddEntry(Section& section, std::wstring key, std::wstring value);
  void RebuildSectionIndex();
  void Clear();

  // The changes themselves, unrecorded.
  void SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  void RemoveKey(std::wstring_view section, std::wstring_view key);
  void RemoveSection(std::wstring_view section);

  SectionChange& ChangeOf(std::wstring_view section);
  void RecordKey(std::wstring_view section, std::wstring_view key, std::optional<std::wstring> value);
  void ApplyChangesTo(TMemIniFile& target) const;
  void ForgetChanges();
  // False, with `error` telling that the file is not overwritten as it
  // `when` ("cannot be read now") for the reason `why`.
  bool RefuseSave(std::wstring_view when, const std::wstring& why, platform::HostFileError& error) const;

  std::wstring fileName_;
  TextEncoding encoding_;
  // What a file without a byte-order mark is read as, when it is read again.
  TextEncoding readEncoding_;
  std::wstring loadError_;
  std::vector<Section> sections_;
  detail::TextIndex sectionIndex_;
  std::vector<SectionChange> changes_;
  detail::TextIndex changeIndex_;
};

}  // namespace kelvara
