/*
 * Assembles the Platform value, giving each of its interface members a freshly made Win32
 * implementation held in its own shared_ptr, so every holder of the Platform shares the same
 * objects.
 */
#include "platform/win32/Win32Platform.h"

#include <memory>

#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32HostFiles.h"
#include "platform/win32/Win32Machine.h"
#include "platform/win32/Win32Network.h"
#include "platform/win32/Win32Process.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32Scheduler.h"
#include "platform/win32/Win32Security.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32SystemRestore.h"

namespace kelvara::platform {

Platform MakeWin32Platform() {
  Platform platform;
  platform.registry = std::make_shared<win32::Win32Registry>();
  platform.files = std::make_shared<win32::Win32FileSystem>();
  platform.hostFiles = std::make_shared<win32::Win32HostFiles>();
  platform.system = std::make_shared<win32::Win32System>();
  platform.security = std::make_shared<win32::Win32Security>();
  platform.process = std::make_shared<win32::Win32Process>();
  platform.systemRestore = std::make_shared<win32::Win32SystemRestore>();
  platform.machine = std::make_shared<win32::Win32Machine>();
  platform.network = std::make_shared<win32::Win32Network>();
  // The scheduler's constructor does no work; COM and the task service are set up on its first
  // call, on the calling thread.
  platform.scheduler = std::make_shared<win32::Win32Scheduler>();
  return platform;
}

}  // namespace kelvara::platform
