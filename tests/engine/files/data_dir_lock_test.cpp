// The data folder's lock: one holder at a time, named in the refusal, gone with its holder.

#include "engine/files/data_dir_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/test_runtime.h"

namespace {

using engine::DataDirLock;
using testing_support::TempDir;

TEST(DataDirLockTest, OneHolderAtATimeAndTheRefusalNamesTheHolder) {
  TempDir dir;
  DataDirLock first;
  DataDirLock second;
  std::string message;
  ASSERT_EQ(first.Acquire(dir.path(), message), DataDirLock::Result::Locked);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / DataDirLock::kFileName));
  EXPECT_EQ(second.Acquire(dir.path(), message), DataDirLock::Result::HeldByAnother);
  // Both locks live in this process, so the holder named is getpid() itself: the lock has to
  // exclude a second holder inside one process too.
  EXPECT_NE(message.find("another palmgrove (process " + std::to_string(::getpid()) + ")"), std::string::npos)
      << message;
  EXPECT_NE(message.find(dir.path().string()), std::string::npos) << message;
  // Release frees the folder while first is still alive, and the refused second can then try
  // again.
  first.Release();
  EXPECT_EQ(second.Acquire(dir.path(), message), DataDirLock::Result::Locked);
}

TEST(DataDirLockTest, AFolderThatIsAFileCannotBeLocked) {
  TempDir dir;
  // A regular file stands where the folder should be; the result must be Unlockable, so a caller
  // can tell it from a folder in use.
  const auto notAFolder = dir.path() / "data";
  std::ofstream(notAFolder) << "x";
  DataDirLock lock;
  std::string message;
  EXPECT_EQ(lock.Acquire(notAFolder, message), DataDirLock::Result::Unlockable);
  EXPECT_NE(message.find("cannot be locked"), std::string::npos) << message;
}

}  // namespace
