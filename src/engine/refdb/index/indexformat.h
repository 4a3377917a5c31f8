#pragma once

// The six files of a database. Each begins with the tag "G6" and holds one record for each card:
//
//   .xid  key, flags and the places of the card's two records of varying length
//   .sid  formula, name and note            .rid  all lines
//   .lid  the strongest lines               .cid  chemistry               .zid  summary

#include "engine/model/cardcodec.h"
#include "engine/refdb/index/referencepattern.h"
#include "numlib/lines/lineindex.h"
#include "platform/codec.h"

namespace kelo {

enum IndexPart { Xid, Sid, Rid, Lid, Cid, Zid, IndexPartCount };

constexpr std::array<const char*, IndexPartCount> IndexExtensions{"xid", "sid", "rid", "lid", "cid", "zid"};

/// The files that only some databases have.
inline constexpr std::array CompanionExtensions{"mid", "who", "grp", "fid", "xrd"};

constexpr QByteArrayView IndexTag = "G6";
constexpr int XidHeaderBytes = 12;
constexpr int HeaderBytes = 6; // of the other five
constexpr int XidBytes = 16;
constexpr int LineIndexBytes = 132;

struct XidHeader {
    int Kind = 0;
    int Set = 0;
    bool Complete = true;
    int Count = 0;
};

struct XidRec {
    int Key = 0;
    int SidPos = 0; // counted from 1
    int RidPos = 0;
    int Flags = 0;
};

void Xfer(Codec& c, XidHeader& header);
void Xfer(Codec& c, XidRec& record);
void Xfer(Codec& c, LineIndexRec& record);

/// A card's records as the files hold them, so that it can be copied without being interpreted.
struct StoredCard {
    CardId Id;
    std::array<QByteArray, IndexPartCount> Records; // none for Xid
};

/// `serial` is the card's place in its database, from 1.
StoredCard EncodeCard(const ReferencePattern& pattern, int serial);

/// Reads a .sid record into the pattern's texts and mineral group.
void GetCardTexts(Codec& in, ReferencePattern& pattern);

/// Reads `count` lines of a .rid record. The sign of the count is ignored.
std::vector<LineRec> GetLineRecs(Codec& in, int count);

/// Reads the indices that end a stored line.
void GetMillerBytes(Codec& in, LineRec& line);

} // namespace kelo
