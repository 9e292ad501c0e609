// The sample's course: hill profiles, the drag strip's hill, the ten piece
// lists of the road-race course, the room of the course arrays and the road
// renderer's page headers.
#include <string>

#include "gen/sample_parts.h"

namespace kxgen {

namespace {

void words(GameImage& img, uint16_t off, const std::vector<int16_t>& w, const std::string& what) {
  Bytes b;
  for (int16_t v : w) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  img.ds_bytes(off, b, what);
}

// Smooth bumps, level at both ends: a hill of 22 segments and a long one of 38.
const std::vector<int16_t> kHill = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0};
const std::vector<int16_t> kLongHill = {0,  0,  0,  1,  1,  2,  3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 12, 12,
                                        12, 12, 11, 11, 10, 10, 9, 8, 7, 6, 5, 4, 3, 2,  1,  1,  0,  0,  0};
// The drag strip's hill: 8 + 8 words and the last one.
const std::vector<int16_t> kDragFront = {0, 1, 1, 2, 3, 4, 5, 5}, kDragBack = {6, 5, 5, 4, 3, 2, 1, 1};
constexpr int16_t kDragEnd = 0;

// Piece codes: 1 bend right, 2 bend left, 3 hill, 4 dip, 5 long hill, 6 long
// dip, 7 narrowing on the right, 8 on the left, 9 narrow section, 10 bend right
// and back, 11 bend left and back.
constexpr int kPieces = 12;
const int kPieceLists[10][kPieces] = {
    {3, 7, 1, 9, 4, 2, 8, 10, 5, 7, 6, 9}, {1, 5, 8, 11, 3, 9, 2, 7, 4, 8, 6, 7}, {10, 3, 7, 2, 9, 4, 1, 8, 5, 9, 7, 8},
    {5, 1, 7, 6, 2, 9, 11, 8, 3, 7, 9, 8}, {9, 2, 4, 8, 10, 7, 3, 1, 9, 6, 8, 7}, {7, 11, 4, 9, 1, 8, 5, 2, 7, 3, 9, 8},
    {2, 8, 3, 10, 9, 6, 7, 1, 4, 9, 8, 7}, {6, 9, 1, 7, 11, 8, 2, 4, 9, 3, 7, 8}, {8, 4, 10, 7, 5, 9, 2, 3, 7, 1, 9, 8},
    {4, 7, 2, 5, 11, 9, 1, 8, 6, 7, 9, 3},
};
// Segments each piece takes, its ramps at full length.
constexpr int kPieceLength[12] = {0, 51, 51, 50, 50, 50, 50, 23, 23, 30, 90, 90};
constexpr int kFirstPiece = 390, kRoadFinish = 1019;

// The course arrays: five arrays of 1120 words at 489B:33F0 once loaded.
constexpr uint32_t kCourseArraysLin = 0x3BDA0, kCourseArraysBytes = 5 * 1120 * 2;

}  // namespace

void sample_course(GameImage& img) {
  words(img, 0x5C20, kHill, "hill profile");
  words(img, 0x5C4C, kLongHill, "long hill profile");
  words(img, 0x5C98, kDragFront, "drag strip hill, front");
  words(img, 0x5CA8, kDragBack, "drag strip hill, back");
  words(img, 0x5CB8, {kDragEnd}, "drag strip hill, end");
  img.ds_u16(0x5CBA, kPieces, "pieces per course");
  std::vector<int16_t> lists;
  for (int v = 0; v < 10; ++v) {
    int cursor = kFirstPiece;
    for (int p : kPieceLists[v]) {
      lists.push_back(int16_t(p));
      cursor += kPieceLength[p];
    }
    if (cursor >= kRoadFinish)
      throw PlacementError("piece list " + std::to_string(v) + " runs to segment " + std::to_string(cursor) +
                           ", past the finish");
  }
  words(img, 0x5CBC, lists, "course piece lists");
  img.ds_zero(0x5DAC, 48, "road background page header (EGA)");
  img.ds_zero(0x5DDC, 48, "road drawing page header (EGA)");
  img.ds_zero(0x5E0C, 2, "road-race variant");
  img.place(0x2FA30, Bytes(48, 0).data(), 48, "dashboard page header (EGA)");
  img.place(kCourseArraysLin, Bytes(kCourseArraysBytes, 0).data(), kCourseArraysBytes, "course arrays");
}

}  // namespace kxgen
