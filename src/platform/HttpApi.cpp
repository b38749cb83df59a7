/*
 * Keeps one process-wide installed HTTP client in a function-local static and hands out either it
 * or a system client made on first use. HttpOutcomeName maps each outcome to a short name for
 * logs.
 */
#include "platform/HttpApi.h"

#include <utility>

namespace kelvara::platform {
namespace {

// The installed facility; written at start-up or by tests between cases.
std::shared_ptr<HttpApi>& Installed() {
  static std::shared_ptr<HttpApi> instance;
  return instance;
}

}  // namespace

const char* HttpOutcomeName(HttpOutcome outcome) noexcept {
  switch (outcome) {
    case HttpOutcome::Ok:
      return "ok";
    case HttpOutcome::BadAddress:
      return "bad-address";
    case HttpOutcome::Unreachable:
      return "unreachable";
    case HttpOutcome::BadStatus:
      return "bad-status";
    case HttpOutcome::TooLarge:
      return "too-large";
    case HttpOutcome::TimedOut:
      return "timed-out";
    case HttpOutcome::Stopped:
      return "stopped";
  }
  // Only reached for a value outside the listed enumerators.
  return "unreachable";
}

void InstallHttp(std::shared_ptr<HttpApi> http) { Installed() = std::move(http); }

std::shared_ptr<HttpApi> HttpFacility() {
  // Made once, on the first call, even when a client is installed, and kept for the process.
  static const std::shared_ptr<HttpApi> system = MakeSystemHttp();
  const std::shared_ptr<HttpApi>& installed = Installed();
  // A null installed client (InstallHttp(nullptr)) falls back to the system one.
  return installed ? installed : system;
}

}  // namespace kelvara::platform
