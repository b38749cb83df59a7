// The tune-up's undo journal: before the program writes a registry value
// for the first time it records the value's previous state (whether it
// existed, its raw type and bytes) and every key along its path that it is
// about to create, in one file in the data folder. "System Default" puts a
// recorded value back exactly as it was, removes the keys the program
// created once they are empty, and drops the records; a value the program
// never changed gets the catalogue's default instead.
//
// The file is written atomically (temporary file, then rename) before the
// registry write it guards: no record, no write. One record per value:
// the first one, the state before any change, wins. A file that exists but
// cannot be read is never overwritten (its records would be lost), so no
// value can be changed until it is readable again.
//
// File: UTF-8 text, the header line, then one line per record with
// tab-separated fields ("\\", tab, CR and LF in names escaped as "\\\\",
// "\\t", "\\r", "\\n"):
//   V <root> <key> <value name> <existed 0|1> <raw type> <data as hex>
//   K <root> <key>
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RegistryApi.h"

namespace kelvara {

inline constexpr wchar_t kOptUndoJournalFile[] = L"OptUndoJournal.txt";

// A value's state before the program changed it.
struct TOptValueRecord {
  platform::HKey Root = platform::kHkeyLocalMachine;
  std::wstring Key;
  std::wstring Value;
  bool Existed = false;
  std::uint32_t Type = 0;
  std::vector<std::uint8_t> Data;
};

// A key the program created.
struct TOptKeyRecord {
  platform::HKey Root = platform::kHkeyLocalMachine;
  std::wstring Key;
};

class TOptUndoJournal {
 public:
  // The journal kept in `fileName`; nothing is read yet.
  explicit TOptUndoJournal(std::wstring fileName);

  // Reads the file; a missing file is an empty journal. False, with
  // `error` naming the file and the fault, when it exists but cannot be
  // read or is damaged; the journal then refuses every Record.
  bool Load(std::wstring& error);

  [[nodiscard]] const std::wstring& FileName() const noexcept { return fileName_; }
  [[nodiscard]] const std::vector<TOptValueRecord>& Values() const noexcept { return values_; }
  [[nodiscard]] const std::vector<TOptKeyRecord>& Keys() const noexcept { return keys_; }
  // The record of a value (names compared ignoring case); null when none.
  [[nodiscard]] const TOptValueRecord* FindValue(platform::HKey root, const std::wstring& key,
                                                 const std::wstring& value) const;
  [[nodiscard]] bool IsCreatedKey(platform::HKey root, const std::wstring& key) const;

  // Adds the value's record unless it has one, and a record of each key in
  // `createdKeys` it has not yet, then writes the file. False, with the
  // journal as before and `error` naming the file, when it cannot be
  // written; the caller must then leave the value alone.
  bool Record(const TOptValueRecord& value, const std::vector<std::wstring>& createdKeys, std::wstring& error);
  // Drop records in memory; Save writes the result.
  void DropValue(platform::HKey root, const std::wstring& key, const std::wstring& value);
  void DropKey(platform::HKey root, const std::wstring& key);
  // Writes the file atomically; an empty journal removes it. False with
  // `error` naming the file when that fails or the file was unreadable.
  bool Save(std::wstring& error);

 private:
  std::wstring fileName_;
  bool unreadable_ = false;
  std::vector<TOptValueRecord> values_;
  std::vector<TOptKeyRecord> keys_;
};

}  // namespace kelvara
