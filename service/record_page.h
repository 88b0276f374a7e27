#pragma once
// The public record page (/record) and the browser home page (/): pure HTML from the record
// model, so anyone can see every prediction against chance and recompute any digest with
// nothing but a browser and sha256sum.
#include "service/record_model.h"
#include "service/web_page.h"

#include <string>
#include <vector>

namespace velmora::service {

inline constexpr int recordEntriesPerPage = 100;

// Pages of entries, newest first; at least one (an empty record has one empty page).
int recordPageCount(const LibraryRecord& record);

struct RecordPageView {
    std::vector<int> libraries; // with commitments, smallest first
    const LibraryRecord* record = nullptr;
    int page = 1; // from 1
    WebPageLinks links;
};
std::string recordPage(const RecordPageView& view);

// The address of a page of the record, as the page links it.
std::string recordAddress(const RecordGame& game, int library, int page);

// `records`: the default library's record of each game (empty where nothing is committed).
std::string browserHomePage(const std::vector<LibraryRecord>& records, const WebPageLinks& links);

} // namespace velmora::service
