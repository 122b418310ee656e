// Which mounted volumes a search over "All Drives" walks: each real volume
// once. Kernel and pseudo file systems (proc, sysfs, devtmpfs, cgroup, ...)
// are never walked, and a volume mounted inside one already walked is left
// to that walk, unless a pseudo file system lies between them (the walk does
// not enter it, so the inner volume is walked on its own).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct TMountedVolume {
  QString root;        // "/", "/home", "/dev/shm"
  QByteArray fsType;   // "ext4", "proc", ...
};

// True for file systems that hold no user files (proc, sysfs, cgroup, ...).
bool IsPseudoFileSystem(const QByteArray& fsType);

// The roots to walk, parents before the volumes inside them.
QStringList SearchRoots(const std::vector<TMountedVolume>& volumes);

// The roots of the pseudo file systems among `volumes`: a walk prunes the
// folders that lie on one of them.
QStringList PseudoRoots(const std::vector<TMountedVolume>& volumes);

// The volumes of a mount table ("/proc/self/mounts": device, folder, type,
// ...; blanks in folder names written as octal escapes such as "\040").
std::vector<TMountedVolume> ParseMountTable(const QByteArray& table);

// Every volume mounted now, pseudo file systems included.
std::vector<TMountedVolume> MountedVolumes();
