#pragma once
// Runs a test's body as an ordinary user, for whom the modes of files and
// directories bind. As root the body runs in a child process under the uid and gid
// 65534 with no supplementary groups (the child's failures fail the test); as
// anyone else it runs in place, the modes binding already.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t otherUid = 65534;
inline constexpr gid_t otherGid = 65534;

inline void asOrdinaryUser(const std::function<void()>& body) {
    if (::geteuid() != 0) return body();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(otherGid, otherGid, otherGid) != 0 ||
            ::setresuid(otherUid, otherUid, otherUid) != 0)
            ::_exit(3);
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the body as uid 65534 failed, status " << status;
}
