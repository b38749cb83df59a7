/*
 * Builds a registry snapshot from .reg exports and writes one back. RegSnapshotReader::Read
 * streams each file through a FileSource into ParseRegSource. A FillSink writes sections under
 * HKLM, HKU and HKCC straight into a StoreBuilder, resolving links where a path may pass through
 * one. It records sections of every other root, with their file index, in DeferredSections.
 * Install must follow Read: it hands the built trees to the store, then replays the deferred
 * operations through RegistryApplier against the installed registry. SaveRegistrySnapshot exports
 * the values and top-level keys of HKLM and HKU into one file.
 */
#include "registry/RegSnapshot.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/snapshot/SnapshotRegistry.h"
#include "platform/snapshot/ViewMapping.h"
#include "registry/NefoRegistry.h"
#include "registry/RegExport.h"
#include "registry/RegFileParser.h"
#include "registry/RegFun.h"
#include "registry/RegistryApplier.h"

namespace kelvara {

using platform::HKey;
using platform::KeyBase;
using platform::KeyNode;

namespace {

// Text as UTF-16 code units into a buffer that is reused.
void AssignUtf16(std::u16string& out, std::wstring_view text) {
  // Text without characters beyond the first plane: one unit each.
  if (std::all_of(text.begin(), text.end(), [](wchar_t wc) { return (static_cast<std::uint32_t>(wc) >> 16) == 0; })) {
    // When every character fits in 16 bits, each becomes one unit, and resize reuses the buffer's
    // capacity.
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char16_t>(text[i]);
    return;
  }
  out.clear();
  for (const wchar_t wc : text) {
    auto cp = static_cast<std::uint32_t>(wc);
    // Code points above the first plane are split into a surrogate pair, high unit first.
    if (cp > 0xFFFF && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
}

// `path` is `prefix` or lies below it.
bool IsAtOrBelow(std::wstring_view path, std::wstring_view prefix) {
  // "SYSTEM\CurrentControlSet\Services" is below "SYSTEM\CurrentControlSet" but
  // "SYSTEM\CurrentControlSet001" is not, since the character after the prefix must be a
  // backslash.
  return StartsWithText(path, prefix) && (path.size() == prefix.size() || path[prefix.size()] == L'\\');
}

// The roots whose keys are real keys of the machine or users tree, once
// the links in them are resolved.
bool IsRealRoot(HKey root) {
  // Sections of these roots are written into the trees while reading; every other root is
  // deferred.
  return root == platform::kHkeyLocalMachine || root == platform::kHkeyUsers || root == platform::kHkeyCurrentConfig;
}

// The bytes of a host file, piece by piece.
class FileSource final : public RegByteSource {
 public:
  explicit FileSource(std::unique_ptr<platform::HostFileReader> reader) : reader_(std::move(reader)) {}
  bool Read(std::vector<std::uint8_t>& out, std::size_t count, std::size_t& got, std::wstring& error) override {
    platform::HostFileError failure;
    if (reader_->Read(out, count, got, failure)) return true;
    error = failure.message;
    return false;
  }

 private:
  std::unique_ptr<platform::HostFileReader> reader_;
};

}  // namespace

// The operations of the sections under HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT (and roots the store does not hold), with the file
// they come from, to be applied once the running user is known.
struct RegSnapshotReader::DeferredSections final : RegFileSink {
  enum class Kind : std::uint8_t { BeginKey, DeleteKey, SetValue, DeleteValue };
  // One recorded sink call: file and line name its source for error messages, root and type are
  // set only by the calls that carry them, and data holds a copy of the value bytes.
  struct Operation {
    Kind kind;
    std::size_t file;
    std::size_t line;
    HKey root;
    std::uint32_t type;
    std::wstring text;  // the key path or the value name
    std::vector<std::uint8_t> data;
  };

  void BeginKey(std::size_t line, HKey root, std::wstring_view path) override {
    operations.push_back({Kind::BeginKey, file, line, root, 0, std::wstring(path), {}});
  }
  void DeleteKey(std::size_t line, HKey root, std::wstring_view path) override {
    operations.push_back({Kind::DeleteKey, file, line, root, 0, std::wstring(path), {}});
  }
  void SetValue(std::size_t line, std::wstring_view name, std::uint32_t type,
                std::span<const std::uint8_t> data) override {
    // Value operations carry no root: they apply to the key of the BeginKey or DeleteKey replayed
    // before them.
    operations.push_back({Kind::SetValue, file, line, 0, type, std::wstring(name), {data.begin(), data.end()}});
  }
  void DeleteValue(std::size_t line, std::wstring_view name) override {
    operations.push_back({Kind::DeleteValue, file, line, 0, 0, std::wstring(name), {}});
  }

  // Runs of operations with the same file index share one RegistryApplier named after that file,
  // so its errors cite the right file. The first file whose applier fails ends the replay.
  // fileNames must be indexed like the recorded file numbers.
  bool Apply(const std::vector<std::wstring>& fileNames, std::wstring& error) const {
    std::size_t at = 0;
    while (at < operations.size()) {
      const std::size_t fileIndex = operations[at].file;
      RegistryApplier applier(platform::Registry(), fileNames[fileIndex]);
      for (; at < operations.size() && operations[at].file == fileIndex; ++at) {
        const Operation& op = operations[at];
        switch (op.kind) {
          case Kind::BeginKey:
            applier.BeginKey(op.line, op.root, op.text);
            break;
          case Kind::DeleteKey:
            applier.DeleteKey(op.line, op.root, op.text);
            break;
          case Kind::SetValue:
            applier.SetValue(op.line, op.text, op.type, op.data);
            break;
          case Kind::DeleteValue:
            applier.DeleteValue(op.line, op.text);
            break;
        }
      }
      if (!applier.Succeeded(error)) return false;
    }
    return true;
  }

  // Index of the file being parsed; Read sets it before each parse and every recorded operation
  // copies it.
  std::size_t file = 0;
  std::vector<Operation> operations;
};

namespace {

// Builds the machine and users trees from one file's operations, and
// hands the sections of the user's views to the deferred list.
class FillSink final : public RegFileSink {
 public:
  FillSink(platform::StoreBuilder& builder, RegFileSink& deferred, const std::wstring& fileName,
           std::vector<std::wstring>& userHives, std::vector<std::wstring>& warnings)
      : builder_(builder), deferred_(deferred), fileName_(fileName), userHives_(userHives), warnings_(warnings) {}

  void BeginKey(std::size_t line, HKey root, std::wstring_view path) override {
    // Each section starts with no target key; whether it is deferred depends only on its root.
    current_ = nullptr;
    deferring_ = !IsRealRoot(root);
    if (deferring_) {
      deferred_.BeginKey(line, root, path);
      return;
    }
    // The first component of each HKU section is recorded as a user hive.
    if (root == platform::kHkeyUsers) NoteUserHive(path.substr(0, path.find(L'\\')));
    current_ = Open(root, path);
  }

  void DeleteKey(std::size_t line, HKey root, std::wstring_view path) override {
    current_ = nullptr;
    deferring_ = false;
    // Cached keys may be among the nodes deleted, so the cache is dropped. With current_ null,
    // values up to the next BeginKey are ignored rather than deferred.
    levels_.clear();
    if (!IsRealRoot(root)) {
      deferred_.DeleteKey(line, root, path);
      return;
    }
    platform::KeyPath resolved = Resolve(root, path);
    KeyNode* parent = &builder_.Root(resolved.base);
    // FindChild creates nothing, so deleting a missing key changes nothing; an empty path, the
    // root itself, deletes nothing.
    for (std::size_t i = 0; parent != nullptr && i + 1 < resolved.parts.size(); ++i) {
      parent = builder_.FindChild(*parent, resolved.parts[i]);
    }
    if (parent != nullptr && !resolved.parts.empty()) builder_.DeleteChild(*parent, resolved.parts.back());
  }

  void SetValue(std::size_t line, std::wstring_view name, std::uint32_t type,
                std::span<const std::uint8_t> data) override {
    if (deferring_) {
      deferred_.SetValue(line, name, type, data);
    } else if (current_ != nullptr) {
      AssignUtf16(name16_, name);
      builder_.SetValue(*current_, name16_, type, data.data(), static_cast<std::uint32_t>(data.size()));
    }
  }

  void DeleteValue(std::size_t line, std::wstring_view name) override {
    if (deferring_) {
      deferred_.DeleteValue(line, name);
    } else if (current_ != nullptr) {
      AssignUtf16(name16_, name);
      builder_.DeleteValue(*current_, name16_);
    }
  }

  void Warning(std::size_t line, std::wstring_view what) override {
    // Parser warnings are kept as text, each prefixed by AtLine with the file and line.
    warnings_.push_back(AtLine(fileName_, line) + std::wstring(what));
  }

 private:
  struct Level {
    std::size_t end;  // length of the key's path
    KeyNode* node;
  };

  void NoteUserHive(std::wstring_view hive) {
    // The last hive added is checked first, then all of them with SameText, so each name is kept
    // once, in order of first appearance.
    if (hive.empty() || (!userHives_.empty() && SameText(userHives_.back(), hive))) return;
    for (const std::wstring& known : userHives_) {
      if (SameText(known, hive)) return;
    }
    userHives_.emplace_back(hive);
  }

  // The number of the control set HKLM\SYSTEM\CurrentControlSet stands
  // for, from what has been read so far.
  std::uint32_t ControlSet() const {
    const KeyNode* key = builder_.FindChild(builder_.Root(KeyBase::Machine), u"SYSTEM");
    if (key != nullptr) key = builder_.FindChild(*key, u"Select");
    const platform::ValueEntry* current = key != nullptr ? key->FindValue(u"Current") : nullptr;
    std::uint32_t number = 0;
    // Only a 4-byte Current value is used; a missing value, another size or 0 gives control set 1.
    // This reads only what is built so far, so sections read before HKLM\SYSTEM\Select resolve
    // with 1.
    if (current != nullptr && current->Size() == sizeof number) std::memcpy(&number, current->Data(), sizeof number);
    return number != 0 ? number : 1;
  }

  platform::KeyPath Resolve(HKey root, std::wstring_view path) const {
    // The path starts at the root's own location, its parts are appended, and links are resolved
    // for the current control set.
    platform::KeyPath resolved = *platform::PredefinedRootPath(root, u"");
    platform::SplitSubKey(path, resolved.parts);
    platform::ResolveLinks(resolved, ControlSet());
    return resolved;
  }

  // Whether a link may change where the path leads.
  static bool MayUseLink(HKey root, std::wstring_view path) {
    // Link resolution applies to all of HKCC, to HKU hives whose name ends in "_Classes", and to
    // HKLM paths at or below CurrentControlSet or Wow6432Node\Classes.
    if (root == platform::kHkeyCurrentConfig) return true;
    if (root == platform::kHkeyUsers) return EndsWithText(path.substr(0, path.find(L'\\')), L"_Classes");
    return IsAtOrBelow(path, L"SYSTEM\\CurrentControlSet") || IsAtOrBelow(path, L"SOFTWARE\\Wow6432Node\\Classes");
  }

  KeyNode* Open(HKey root, std::wstring_view path) {
    if (MayUseLink(root, path)) {
      // Linked paths bypass the cache and walk from the resolved root; the cache is emptied, so
      // the next section rebuilds it from its root.
      levels_.clear();
      const platform::KeyPath resolved = Resolve(root, path);
      KeyNode* node = &builder_.Root(resolved.base);
      for (const std::u16string& part : resolved.parts) node = &builder_.Child(*node, part);
      return node;
    }
    // The cached levels belong to one root, and a new root starts them over.
    if (root != openRoot_) levels_.clear();
    openRoot_ = root;
    // Keep the deepest open key that is the new key or one of its parents.
    while (!levels_.empty()) {
      const std::size_t end = levels_.back().end;
      // Paths of one export spell a key alike: an exact comparison first.
      const std::wstring_view openPrefix = std::wstring_view(openPath_).substr(0, end);
      // A cached level is kept when its path is a whole-component prefix of the new path. Levels
      // ending at 8, 10 and 12 for "SOFTWARE\A\B" meet "SOFTWARE\A\C": the level at 12 is dropped
      // and the one at 10 is kept.
      if (end <= path.size() && (end == path.size() || path[end] == L'\\') &&
          (path.substr(0, end) == openPrefix || SameText(path.substr(0, end), openPrefix))) {
        break;
      }
      levels_.pop_back();
    }
    // New components start after the backslash that follows the kept key; in the example, C begins
    // at 11.
    std::size_t start = levels_.empty() ? 0 : levels_.back().end + 1;
    // Only HKLM and HKU get here, since HKCC always takes the linked path. With no cached level,
    // the walk starts at the tree's root.
    KeyNode* node = levels_.empty() ? &builder_.Root(root == platform::kHkeyUsers ? KeyBase::Users : KeyBase::Machine)
                                    : levels_.back().node;
    // openPath_ changes only when components are added; when the new path is itself a kept key,
    // the old path still has it as its prefix.
    if (start < path.size()) openPath_.assign(path);
    while (start < path.size()) {
      std::size_t end = path.find(L'\\', start);
      if (end == std::wstring_view::npos) end = path.size();
      AssignUtf16(name16_, path.substr(start, end - start));
      node = &builder_.Child(*node, name16_);
      // Child creates missing keys, and each component's end offset and node are cached for the
      // next section.
      levels_.push_back({end, node});
      start = end + 1;
    }
    return node;
  }

  platform::StoreBuilder& builder_;
  RegFileSink& deferred_;
  const std::wstring& fileName_;
  std::vector<std::wstring>& userHives_;
  std::vector<std::wstring>& warnings_;
  KeyNode* current_ = nullptr;  // where values go
  bool deferring_ = false;      // values go to the deferred list
  // The root that levels_ belongs to.
  HKey openRoot_ = 0;
  // One entry per component of openPath_, from the top down.
  std::vector<Level> levels_;
  std::wstring openPath_;  // the path of the deepest open key
  // A reusable buffer for names in UTF-16.
  std::u16string name16_;
};

}  // namespace

RegSnapshotReader::RegSnapshotReader() : deferred_(std::make_unique<DeferredSections>()) {}

RegSnapshotReader::~RegSnapshotReader() = default;

bool RegSnapshotReader::Read(const std::vector<std::wstring>& fileNames, std::wstring& error) {
  // The names are kept so Install can name each file in replay errors.
  fileNames_ = fileNames;
  for (std::size_t i = 0; i < fileNames.size(); ++i) {
    const std::wstring& file = fileNames[i];
    platform::HostFileError failure;
    std::unique_ptr<platform::HostFileReader> reader =
        platform::HostFiles().OpenForReading(file, kMaxRegFileBytes, failure);
    if (!reader) {
      error = failure.message.find(file) != std::wstring::npos ? failure.message : file + L": " + failure.message;
      return false;
    }
    FileSource source(std::move(reader));
    // Set before parsing, so every deferred operation of this file records its index.
    deferred_->file = i;
    FillSink sink(builder_, *deferred_, file, userHives_, warnings_);
    RegSyntaxError syntax;
    try {
      // All files go in order into the same builder, hive list and warnings; the first failing
      // file ends Read, and its error is prefixed with the file and line.
      if (!ParseRegSource(source, sink, syntax)) {
        error = AtLine(file, syntax.line) + syntax.what;
        return false;
      }
    } catch (const std::bad_alloc&) {
      // What was built stays unusable; the file's buffers are freed by now.
      error = file + L": there is not enough memory to load it";
      return false;
    }
  }
  return true;
}

bool RegSnapshotReader::Install(platform::RegistryStore& store, std::wstring& error) {
  // The trees are adopted first, so the replayed HKCU and HKCR sections go through a registry that
  // already holds the loaded trees.
  if (store.AdoptTrees(builder_) != platform::kErrorSuccess) {
    error = L"the registry cannot be replaced while keys of it are open";
    return false;
  }
  return deferred_->Apply(fileNames_, error);
}

bool LoadRegistrySnapshot(const std::vector<std::wstring>& fileNames, std::wstring& error,
                          std::vector<std::wstring>* warnings) {
  // Loading works only when the active registry is a snapshot registry.
  auto* snapshot = dynamic_cast<platform::SnapshotRegistry*>(&platform::Registry());
  if (snapshot == nullptr) {
    error = L"registry exports are loaded into a snapshot registry only";
    return false;
  }
  RegSnapshotReader reader;
  if (!reader.Read(fileNames, error)) return false;
  // Warnings are copied before Install, whatever Install then returns.
  if (warnings != nullptr) *warnings = reader.Warnings();
  return reader.Install(snapshot->Store(), error);
}

bool SaveRegistrySnapshot(const std::wstring& fileName, std::wstring& error) {
  bool exported = false;
  // For HKLM and HKU, the root's own values and then each top-level key are exported to fileName.
  for (const platform::HKey root : {platform::kHkeyLocalMachine, platform::kHkeyUsers}) {
    exported = ExportRootValues(root) || exported;
    std::vector<std::wstring> names;
    {
      TNefoRegistry reg(GetRegAccess(L"", true, true));
      reg.SetRootKey(root);
      if (reg.OpenKeyReadOnly(L"")) reg.GetKeyNames(names);
    }
    for (const std::wstring& name : names) ExportRegKey(root, name, nullptr, true, fileName);
    // exported becomes true once any root has values or sub-keys.
    exported = exported || !names.empty();
  }
  // An empty registry is still written, so no older file passes for it.
  if (!exported) return WriteEmptyRegExport(fileName, error);
  // Only this final call receives error, and its result is what the function returns.
  return ExportRegKey(0, L"", nullptr, false, fileName, &error);
}

}  // namespace kelvara
