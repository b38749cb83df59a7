/*
 * Builds every snapshot facility from one SnapshotSettings, each as its own shared object, and
 * packs them into a platform::Platform. The registry facade holds the same store as result.store,
 * so knobs set on the store change what the installed platform reads.
 */
#include "platform/snapshot/SnapshotPlatform.h"

#include <utility>

#ifdef _WIN32
#include "platform/win32/Win32HostFiles.h"
#else
#include "platform/snapshot/PosixHostFiles.h"
#endif

namespace kelvara::platform {

platform::Platform SnapshotFacilities::Platform() const {
  // The snapshot has no task scheduler.
  return platform::Platform{registry, files,         hostFiles, system,  security,
                            process,  systemRestore, machine,   network, nullptr};
}

SnapshotFacilities MakeSnapshotFacilities(SnapshotSettings settings) {
  SnapshotFacilities result;
  // An empty SID falls back to the default first; a given store then overrides both SID and 64-bit
  // flag, so the system facts describe the same user and view as the registry.
  if (settings.system.userSid.empty()) settings.system.userSid = kDefaultUserSid;
  if (settings.store) {
    settings.system.userSid = FromUtf16(settings.store->UserSid());
    settings.system.is64BitWindows = settings.store->Is64BitWindows();
    result.store = std::move(settings.store);
  } else {
    result.store = std::make_shared<RegistryStore>(settings.system.userSid, settings.system.is64BitWindows);
  }
  result.registry = std::make_shared<SnapshotRegistry>(result.store);
  result.files = std::make_shared<DriveMapFiles>(settings.drives);
#ifdef _WIN32
  // Host files are the real host's, wrapped so tests can make them fail.
  result.hostFiles = std::make_shared<FaultyHostFiles>(std::make_shared<win32::Win32HostFiles>());
#else
  result.hostFiles = std::make_shared<FaultyHostFiles>(std::make_shared<PosixHostFiles>());
#endif
  result.system = std::make_shared<SnapshotSystem>(std::move(settings.system));
  result.security = std::make_shared<SnapshotSecurity>(std::move(settings.security));
  result.process = std::make_shared<SnapshotProcess>(std::move(settings.process));
  result.systemRestore = std::make_shared<ScriptedSystemRestore>(std::move(settings.systemRestore));
  result.machine = std::make_shared<SnapshotMachine>(std::move(settings.machine));
  result.network = std::make_shared<SnapshotNetwork>(std::move(settings.network));
  return result;
}

platform::Platform MakeSnapshotPlatform(SnapshotSettings settings) {
  return MakeSnapshotFacilities(std::move(settings)).Platform();
}

}  // namespace kelvara::platform
