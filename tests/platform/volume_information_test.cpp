// What a directory listing tells of the file system under a directory, from the kernel's own
// figures and its mount table.

#include "platform/volume_information.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <fstream>
#include <string>

namespace corvid {
namespace {

TEST(VolumeInformationTest, TheFileSystemOfADirectoryWithItsFiguresAndMountType) {
    const std::optional<TVolumeInformation> volume = VolumeInformationOf("/proc/self");
    ASSERT_TRUE(volume.has_value());
    EXPECT_EQ(volume->FileSystem, "proc") << "the mount that holds the path, not the root's";

    const std::optional<TVolumeInformation> temporary = VolumeInformationOf("/tmp");
    ASSERT_TRUE(temporary.has_value());
    struct statvfs status {};
    ASSERT_EQ(statvfs("/tmp", &status), 0);
    EXPECT_EQ(temporary->SerialNumber, static_cast<uint32_t>(status.f_fsid));
    EXPECT_EQ(temporary->SizeBytes, static_cast<uint64_t>(status.f_blocks) * status.f_frsize);
    EXPECT_LE(temporary->FreeBytes, temporary->SizeBytes);
    EXPECT_FALSE(temporary->FileSystem.empty());
    EXPECT_FALSE(temporary->Label.empty());
}

TEST(VolumeInformationTest, ADirectoryThatIsNotThereHasNone) {
    EXPECT_FALSE(VolumeInformationOf("/no/such/directory/here").has_value());
}

} // namespace
} // namespace corvid
