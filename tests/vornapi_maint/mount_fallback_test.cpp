// The mount rows of this binary run as on a kernel whose statx gives no mount id: they show the
// library's other ways to the id only while statx here truly gives none, and, where the run asks
// for it, no file handle is made either.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

TEST(HiddenMountIds, StatxGivesNoneAndHandlesAsTheRunAsks) {
    struct statx status {};
    ASSERT_EQ(::statx(AT_FDCWD, "/", 0, STATX_BASIC_STATS | STATX_MNT_ID, &status), 0);
    EXPECT_EQ(status.stx_mask & STATX_MNT_ID, 0U);
    EXPECT_NE(status.stx_mask & STATX_INO, 0U);

    if (!std::getenv("ORVANE_TEST_NO_FILE_HANDLES"))
        return;
    alignas(struct file_handle) unsigned char room[sizeof(struct file_handle)] = {};
    auto *handle = reinterpret_cast<struct file_handle *>(room);
    int mount = -1;
    EXPECT_EQ(::name_to_handle_at(AT_FDCWD, "/", handle, &mount, 0), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
}

} // namespace
