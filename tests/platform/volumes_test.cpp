/*
 * Checks how a mount's device and type, or the name of a desktop share's folder, are taken apart
 * into server, share and folder, and that other mounts give nothing. Each optional result is
 * turned into one line of text, so that a single comparison covers all its parts.
 */
#include "platform/volumes.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

QString Described(const std::optional<NetworkShare>& share)
{
    return share ? share->Server + " | " + share->Share + " | " + share->Folder : QString("none");
}

TEST(NetworkShares, AreToldByTheServerAndShareOfTheirMount)
{
    const struct {
        const char* Device;
        const char* Type;
        const char* Shown;
    } mounts[] = {
        {"//lab-pc/xrd data", "cifs", "lab-pc | xrd data | /mnt/xrd/"},
        {"\\\\LAB\\scans\\2024", "smb3", "LAB | scans/2024 | /mnt/xrd/"},
        {"store:/export/xrd", "nfs4", "store | /export/xrd | /mnt/xrd/"},
        {"me@gonio.local:patterns", "fuse.sshfs", "gonio.local | patterns | /mnt/xrd/"},
        {"/dev/sda1", "ext4", "none"},
        {"gvfsd-fuse", "fuse.gvfsd-fuse", "none"}, // its shares are its subfolders
        {"//", "cifs", "none"},
    };
    // The mount folder is passed without a final slash and comes back with one.
    for (const auto& mount : mounts)
        EXPECT_EQ(Described(NetworkShareOf(mount.Device, mount.Type, "/mnt/xrd")), mount.Shown) << mount.Device;

    // Percent codes are decoded, so %20 becomes a blank.
    EXPECT_EQ(Described(DesktopShareOf("smb-share:server=lab,share=xrd%20data,user=me", "/run/user/1000/gvfs/x")),
              "lab | xrd data | /run/user/1000/gvfs/x/");
    // With no path in the name, the share is the server's root.
    EXPECT_EQ(Described(DesktopShareOf("sftp:host=gonio,user=me", "/g")), "gonio | / | /g/");
    EXPECT_EQ(Described(DesktopShareOf("nfs:host=store,prefix=%2Fexport", "/g")), "store | /export | /g/");
    EXPECT_EQ(Described(DesktopShareOf("trash", "/g")), "none");
    EXPECT_EQ(Described(DesktopShareOf("mtp:device=phone", "/g")), "none");
}

} // namespace
} // namespace kelo
