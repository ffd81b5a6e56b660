/*
 * Checks that a wide-character projection definition is split at white space into narrow tokens,
 * offered both as a list and as a C argument array closed by a null pointer.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapview/servers/ProjArgv.h"

TEST(ProjArgv, SplitsAtWhiteSpace)
{
    struct Case {
        const wchar_t* definition;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {L"+proj=eqc +ellps=WGS84 +over", {"+proj=eqc", "+ellps=WGS84", "+over"}},
        {L"  \t+proj=merc\r\n +lon_0=10  ", {"+proj=merc", "+lon_0=10"}},
        {L"", {}},
        {L" \t\n", {}},
        // Text the ANSI code page lacks becomes '?': PROJ refuses it rather than misreads it.
        {L"+proj=eqc +name=\u00e9\u4e16", {"+proj=eqc", "+name=\xe9?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tokens.size());
        ProjArgv argv(c.definition);
        EXPECT_EQ(argv.GetTokens(), c.tokens);
        ASSERT_EQ(argv.GetCount(), static_cast<int>(c.tokens.size()));
        for (int i = 0; i < argv.GetCount(); ++i)
            EXPECT_EQ(argv.GetArgv()[i], c.tokens[size_t(i)]);
        // The entry at index count must be readable and null, even for an empty definition, whose
        // array is that null alone.
        EXPECT_EQ(argv.GetArgv()[argv.GetCount()], nullptr);
    }
}
