// Why the list could not be saved or loaded: the program's message and the tool's English name
// the same cause, and a DOS error that tells more wins over the cause it shares with others.
#include <gtest/gtest.h>

#include <string>

#include "engine/messages.h"
#include "res/resource.h"

namespace {

TEST(ListFileCausesTest, ProgramAndToolNameTheSameCause) {
    struct Case {
        CFileException error;
        UINT nStringID;
        const char* saving;
        const char* loading;
    };
    const Case cases[] = {
        {CFileException(CFileException::diskFull), IDS_CAUSE_DISKFULL, "the disk is full",
         "the disk is full"},
        {CFileException(CFileException::accessDenied), IDS_CAUSE_NOACCESS,
         "access denied (read-only or no permission)", "access denied"},
        // A missing file where one is written is a missing folder.
        {CFileException(CFileException::fileNotFound), IDS_CAUSE_NOPATH, "path not found",
         "file not found"},
        {CFileException(CFileException::badPath), IDS_CAUSE_NOPATH, "path not found",
         "path not found"},
        {CFileException(CFileException::generic), IDS_CAUSE_WRITEERROR, "write error",
         "file error"},
        {CFileException(CFileException::accessDenied, ERROR_WRITE_PROTECT), IDS_CAUSE_WRITEPROTECT,
         "the disk is write-protected", "the disk is write-protected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saving);
        const CListFileCause& cause = ListFileCauseOf(c.error);
        EXPECT_EQ(cause.nStringID, c.nStringID);
        EXPECT_STREQ(cause.pszSaving, c.saving);
        EXPECT_STREQ(cause.pszLoading, c.loading);
    }
    const CListFileCause& link =
        ListFileCauseOf(CFileException(CFileException::generic, ERROR_CANT_RESOLVE_FILENAME));
    EXPECT_EQ(link.nStringID, IDS_CAUSE_LINK);
    EXPECT_NE(std::string(link.pszSaving).find("is a link"), std::string::npos);
}

} // namespace
