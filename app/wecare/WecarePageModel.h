#pragma once

// One reply of the following list or of the follower list: the paging fields as whole numbers
// and the rows of "info" as records of the list's row type, in reply order. An "info" that is
// not a list, and an element that is not a dictionary, are logged and left out.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/wecare/WecareFollowerFriendModel.h"
#include "app/wecare/WecareFollowingFriendModel.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/Log.h"
#include "platform/base/Value.h"

template <class Row>
class WecarePageModel {
 public:
  int64_t curPageDataNumber = 0;
  int64_t first = 0;
  int64_t last = 0;
  int64_t next = 0;
  int64_t pageCount = 0;
  int64_t pageNumber = 0;
  int64_t pageSize = 0;
  int64_t previous = 0;
  int64_t statusCode = 0;
  int64_t totalNumber = 0;
  std::vector<std::shared_ptr<Row>> info;

  static std::shared_ptr<WecarePageModel> dictionaryToModel(const base::Value& reply) {
    auto m = std::make_shared<WecarePageModel>();
    using R = WecareRecordRules;
    m->curPageDataNumber = R::judge(reply, "curPageDataNumber");
    m->first = R::judge(reply, "first");
    m->last = R::judge(reply, "last");
    m->next = R::judge(reply, "next");
    m->pageCount = R::judge(reply, "pageCount");
    m->pageNumber = R::judge(reply, "pageNumber");
    m->pageSize = R::judge(reply, "pageSize");
    m->previous = R::judge(reply, "previous");
    m->statusCode = R::judge(reply, "statusCode");
    m->totalNumber = R::judge(reply, "totalNumber");
    const base::Value* rows = R::find(reply, "info");
    if (!rows || rows->is_null()) return m;
    if (!rows->is_array()) {
      base::log("wecare: the list reply's \"info\" is not a list; no rows");
      return m;
    }
    for (const auto& element : *rows) {
      if (auto row = Row::dictionaryToModel(element))
        m->info.push_back(row);
      else
        base::log("wecare: a list row that is not a dictionary was skipped");
    }
    return m;
  }
};

using WecareFollowingModel = WecarePageModel<WecareFollowingFriendModel>;
using WecareFollowerModel = WecarePageModel<WecareFollowerFriendModel>;
