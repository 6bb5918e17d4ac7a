// tests/unit/utf8_profile.h
// The UTF-8 profile on for one test, as start-up turns it on for an ANSI
// terminal in a UTF-8 locale, and off again after it.
#pragma once
#include <gtest/gtest.h>

#include <clocale>

#include "text/encoding.h"

struct Utf8Profile {
    Utf8Profile()
    {
        EXPECT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        utf8_text = true;
    }
    ~Utf8Profile()
    {
        utf8_text = false;
        std::setlocale(LC_CTYPE, "C");
    }
    Utf8Profile(const Utf8Profile&) = delete;
    Utf8Profile& operator=(const Utf8Profile&) = delete;
};
