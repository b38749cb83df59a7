/*
 * Writes and restores catalogue values through the undo journal. ApplyOptValue computes the bytes
 * for each entry that applies to the running Windows and hands them to WriteRecordedValue, which
 * records the prior state in the journal before writing. RestoreOptValue prefers the journal's
 * record, which RestoreRecordedValue puts back exactly before removing the keys the program
 * created. Without a record, it writes the catalogue default. The undone list in the context
 * remembers values already put back in this pass, so a later catalogue default does not overwrite
 * a value just restored.
 */
#include "tuneup/OptValueWriter.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"
#include "tuneup/OptRegistry.h"
#include "tuneup/OptValueCheck.h"

namespace kelvara {
namespace {

bool Applies(const TOSDefaultValue& entry, TWinVersion running) {
  return entry.OSName == osAll || entry.OSName == running;
}

bool AnyEntryApplies(const TRegItem& value, TWinVersion running) {
  for (const TOSDefaultValue& entry : value.Default) {
    if (Applies(entry, running)) return true;
  }
  return false;
}

void Fail(const TOptWriteContext& context, const std::wstring& message) {
  if (context.errors != nullptr) context.errors->push_back(message);
}

std::wstring CodeText(long code) { return platform::Registry().ErrorMessage(code); }

// Values are told apart by their key and name; the undone list keeps
// both in one path "key\\value".
std::wstring ValuePath(const std::wstring& key, const std::wstring& value) { return key + L"\\" + value; }

// The undone list holds value paths built by ValuePath, not key paths, even though it uses
// TOptKeyRecord.
bool WasUndone(const TOptWriteContext& context, platform::HKey root, const std::wstring& key,
               const std::wstring& value) {
  const std::wstring path = ValuePath(key, value);
  return std::any_of(context.undone->begin(), context.undone->end(),
                     [&](const TOptKeyRecord& r) { return r.Root == root && SameText(r.Key, path); });
}

void ForgetUndone(const TOptWriteContext& context, platform::HKey root, const std::wstring& key,
                  const std::wstring& value) {
  const std::wstring path = ValuePath(key, value);
  std::erase_if(*context.undone, [&](const TOptKeyRecord& r) { return r.Root == root && SameText(r.Key, path); });
}

// Removes the keys along `key` the program created, deepest first, while
// they are empty; drops the record of each one removed or gone.
void RemoveCreatedKeys(platform::HKey root, const std::wstring& key, TOptUndoJournal& journal) {
  // Stops at the first path the program did not create, or at the first key that is not empty or
  // cannot be removed, so the parents that still contain it are left alone.
  for (std::wstring path = key; !path.empty() && journal.IsCreatedKey(root, path); path = ParentKeyPath(path)) {
    const TOptKeyRemoval removal = RemoveEmptyOptKey(root, path);
    if (removal != TOptKeyRemoval::Removed && removal != TOptKeyRemoval::Missing) return;
    journal.DropKey(root, path);
  }
}

void RestoreDefault(const TRegItem& value, const TOSDefaultValue& entry, const TOptWriteContext& context) {
  const std::wstring name = OptValueName(value.RootKey, value.Key, value.Value);
  long code = platform::kErrorSuccess;
  // An empty default or "nil" means the value does not exist by default, so it is deleted; a value
  // that is already gone also gives 0.
  if (entry.Value.empty() || SameText(entry.Value, L"nil")) {
    code = DeleteOptValue(value.RootKey, value.Key, value.Value);
  } else if (const auto raw = OptValueBytes(value.KeyType, entry.Value)) {
    TRawValue stored;
    // A value stored with another kind is deleted first, so the write then sets the catalogue's
    // type. Binary kinds produce no bytes and are left untouched.
    if (ReadOptValue(value.RootKey, value.Key, value.Value, stored) == TOptRead::Found &&
        RegDataKindOf(stored.Type) != value.KeyType) {
      code = DeleteOptValue(value.RootKey, value.Key, value.Value);
    }
    if (code == platform::kErrorSuccess)
      code = WriteOptValue(value.RootKey, value.Key, value.Value, raw->Type, raw->Data);
  }
  if (code != platform::kErrorSuccess) Fail(context, name + L": default not restored: " + CodeText(code));
}

}  // namespace

std::wstring OptValueName(platform::HKey root, const std::wstring& key, const std::wstring& value) {
  return RootKeyToName(root) + L"\\" + key + L" \"" + value + L"\"";
}

bool WriteRecordedValue(platform::HKey root, const std::wstring& key, const std::wstring& valueName,
                        const TRawValue& raw, const TOptWriteContext& context) {
  const std::wstring name = OptValueName(root, key, valueName);
  // Opening without creating only probes access. A missing key is accepted because the write will
  // create it; any other failure, such as a refusal, stops before anything is recorded.
  const long openCode = OpenOptKeyForWrite(root, key, false);
  if (openCode != platform::kErrorSuccess && openCode != platform::kErrorFileNotFound) return false;
  TOptValueRecord record{root, key, valueName, false, 0, {}};
  TRawValue previous;
  const TOptRead read = ReadOptValue(root, key, valueName, previous);
  // A refused read leaves the previous state unknown, so nothing is recorded or written.
  if (read == TOptRead::Denied) return false;
  if (read == TOptRead::Found) {
    record.Existed = true;
    record.Type = previous.Type;
    record.Data = previous.Data;
  }
  std::wstring error;
  // The keys missing now are the ones the write will create; recording them lets a later restore
  // remove them.
  if (!context.journal->Record(record, MissingOptKeys(root, key), error)) {
    Fail(context, name + L": not changed, " + error);
    return false;
  }
  // After a fresh write, this value must be put back from the journal again rather than skipped as
  // already done.
  ForgetUndone(context, root, key, valueName);
  const long code = WriteOptValue(root, key, valueName, raw.Type, raw.Data);
  if (code == platform::kErrorSuccess) return true;
  Fail(context, name + L": cannot be written: " + CodeText(code));
  return false;
}

void ApplyOptValue(const TRegItem& value, const TOptWriteContext& context) {
  for (const TOSDefaultValue& entry : value.Default) {
    if (!Applies(entry, context.running)) continue;
    std::optional<TRawValue> raw;
    // The limit is computed from memory only at 1000 MiB or less; above that, the catalogue text
    // is written. At 768 MiB, for example, the number written is 67108864.
    if (IsIoPageLockLimit(value) && value.KeyType == rdInteger && context.memoryMiB <= 1000) {
      raw = OptValueBytes(rdInteger, std::to_wstring(IoPageLockLimitFor(context.memoryMiB)));
    } else {
      raw = OptValueBytes(value.KeyType, value.Data);
    }
    // When two entries apply (osAll and the running version), the value is written once per entry,
    // and the journal keeps only the first record.
    if (raw) WriteRecordedValue(value.RootKey, value.Key, value.Value, *raw, context);
  }
}

bool RestoreRecordedValue(const TOptValueRecord& record, const TOptWriteContext& context) {
  // A recorded value that did not exist is deleted; otherwise its original type and bytes are
  // written back.
  const long code = record.Existed ? WriteOptValue(record.Root, record.Key, record.Value, record.Type, record.Data)
                                   : DeleteOptValue(record.Root, record.Key, record.Value);
  if (code != platform::kErrorSuccess) {
    Fail(context, OptValueName(record.Root, record.Key, record.Value) + L": not restored: " + CodeText(code));
    return false;
  }
  // The root and key are copied before DropValue changes the journal, so they stay valid even if
  // `record` refers to one of its entries.
  const platform::HKey root = record.Root;
  const std::wstring key = record.Key;
  context.journal->DropValue(root, key, record.Value);
  // Marks the value as put back, so later catalogue defaults in the same pass skip it.
  context.undone->push_back({root, ValuePath(key, record.Value)});
  RemoveCreatedKeys(root, key, *context.journal);
  return true;
}

void RestoreOptValue(const TRegItem& value, const TOptWriteContext& context) {
  if (!AnyEntryApplies(value, context.running)) return;
  if (const TOptValueRecord* record = context.journal->FindValue(value.RootKey, value.Key, value.Value)) {
    // Copied because RestoreRecordedValue erases this record from the journal, which would leave
    // the pointer dangling.
    const TOptValueRecord copy = *record;
    RestoreRecordedValue(copy, context);
    return;
  }
  // Already restored exactly from the journal earlier in this pass; writing the default now would
  // undo that.
  if (WasUndone(context, value.RootKey, value.Key, value.Value)) return;
  for (const TOSDefaultValue& entry : value.Default) {
    if (Applies(entry, context.running)) RestoreDefault(value, entry, context);
  }
}

}  // namespace kelvara
