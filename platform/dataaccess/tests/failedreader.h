#pragma once
// What both readers' tests check of a reader that could not read a row.

#include "dataaccess/dataaccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace tamzo::data {

// Every later move or read of a failed reader raises the error it failed
// with (so no row comes twice or is skipped), until it is closed.
inline void expectFailedForGood(Reader &reader, const QString &message)
{
    EXPECT_TRUE(reader.hasFailed());
    for (int i = 0; i < 3; ++i) {
        for (const auto &call : std::initializer_list<std::function<void()>>{
                 [&] { reader.eof(); }, [&] { reader.moveNext(); }, [&] { reader.value(0); }}) {
            try {
                call();
                ADD_FAILURE() << "a failed reader answered";
            } catch (const DataError &e) {
                EXPECT_EQ(e.message(), message);
            }
        }
    }
    reader.close();
    EXPECT_TRUE(reader.eof());
}

} // namespace tamzo::data
