// The portable copy of the main menu: the program folder packed into a zip
// archive under its own name, with the configuration and exclusion list of
// the data folder, so that the unpacked folder starts as a portable program.
//
// Nothing is ever written into the program folder: the saved files are
// added to the archive from where they are, and a missing configuration is
// added from a small text. The archive is written to a temporary file and
// renamed over the chosen file at the end; on any failure the partial file
// is deleted and the chosen file is left as it was.
#pragma once

#include <string>

#include "config/uConfig.h"
#include "sysutil/ZipArchive.h"

namespace kelvara {

// The configuration that makes an unpacked copy portable when the data
// folder has none: update checks on.
inline constexpr char kPortableDefaultConfig[] = "[General]\r\nCheckNewVer=1\r\n";

// Packs `config.Path` (the program folder) into `zipFile` with "/" between
// folders and the folder's own name as the top folder. The installer's
// "unins000.*" files are left out, and so is `zipFile` itself when it lies
// inside the program folder. When the configuration file is not in the
// program folder, "config.ini" and "Exclusion.dat" are added from the data
// folder (the configuration, or kPortableDefaultConfig when there is none)
// instead of any files of those names in the program folder. A program
// folder that is already portable is packed unchanged. False with the
// reason in `error`.
bool CreatePortableZip(const TConfig& config, const std::wstring& zipFile, const TZipOptions& options,
                       TZipError& error);

}  // namespace kelvara
