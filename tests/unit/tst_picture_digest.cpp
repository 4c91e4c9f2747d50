// The name a console gives the picture it has, as the agent and the simulator check it: the
// console's digest and the agent's must agree byte for byte, or every still screen is sent whole.
#include "common/PictureDigest.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

TEST(PictureDigest, IsTheSha256InLowerCaseHex)
{
    // FIPS 180-2's example, and a picture-sized input against Qt's own SHA-256.
    EXPECT_EQ(PictureDigest("abc"), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    QByteArray picture(300000, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7 + i / 13);
    EXPECT_EQ(PictureDigest(picture), QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex());
}

struct NamingCase
{
    const char *name;
    QByteArray digest;
    QByteArray picture;
    bool names;
};

const QByteArray Picture = "\xff\xd8 a picture \xff\xd9";

const NamingCase NamingCases[] = {
    {"its_digest", PictureDigest(Picture), Picture, true},
    {"upper_case_hex", PictureDigest(Picture).toUpper(), Picture, true},
    {"another_picture", PictureDigest(Picture), Picture + ' ', false},
    {"cut_short", PictureDigest(Picture).left(63), Picture, false},
    {"one_more_digit", PictureDigest(Picture) + '0', Picture, false},
    {"no_digest", QByteArray(), Picture, false},
    // An agent with no picture yet has nothing the console could have.
    {"no_picture", PictureDigest(QByteArray()), QByteArray(), false},
};

class NamesPictureCase : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NamesPictureCase, OnlyTheFullDigestOfThatPictureNamesIt)
{
    EXPECT_EQ(NamesPicture(GetParam().digest, GetParam().picture), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Digests, NamesPictureCase, ::testing::ValuesIn(NamingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
