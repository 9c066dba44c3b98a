/*
 * Pins AnsiBullet's byte pairs for the four East Asian code pages and its single-byte default for
 * all others, 65001 included, and PosixBullet's choice between the UTF-8 square and '*' by whether
 * a locale variable is set and how the codeset is spelled.
 */
#include "text/bullet.h"

#include <gtest/gtest.h>

namespace {

TEST(Bullet, TheCodePagesOwnSquareOrFE) {
  EXPECT_EQ(AnsiBullet(932), "\x81\xA1 ");
  EXPECT_EQ(AnsiBullet(936), "\xA1\xF6 ");
  EXPECT_EQ(AnsiBullet(949), "\xA1\xE1 ");
  EXPECT_EQ(AnsiBullet(950), "\xA1\xBD ");
  for (unsigned western : {1250u, 1251u, 1252u, 1253u, 874u, 65001u}) {
    EXPECT_EQ(AnsiBullet(western), "\xFE ") << western;
  }
}

TEST(Bullet, Utf8SquareOnlyWhereTheLocaleIsUtf8OrUnset) {
  EXPECT_EQ(PosixBullet(true, "UTF-8"), "\xE2\x96\xA0 ");
  EXPECT_EQ(PosixBullet(true, "utf8"), "\xE2\x96\xA0 ");
  EXPECT_EQ(PosixBullet(false, "ANSI_X3.4-1968"), "\xE2\x96\xA0 ");  // a service with no locale
  EXPECT_EQ(PosixBullet(true, "ANSI_X3.4-1968"), "* ");               // LC_ALL=C
  EXPECT_EQ(PosixBullet(true, "ISO-8859-1"), "* ");
  // With a locale variable set, an empty codeset matches neither UTF-8 spelling and falls to '*'.
  EXPECT_EQ(PosixBullet(true, ""), "* ");
}

}  // namespace
