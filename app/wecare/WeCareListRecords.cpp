/*
 * Pairs one row of a list reply with the paging fields of the whole reply. Both converters build a
 * new record, fill its paging part through WeCarePaging::of and then store the row unchanged, so
 * records from one reply each carry their own copy of the same paging values.
 */
#include "app/wecare/WeCareListRecords.h"

WeCarePaging WeCarePaging::of(const base::Value& reply) {
  WeCarePaging p;
  if (!reply.is_object()) return p;
  auto get = [&reply](const char* key) {
    auto it = reply.find(key);
    return it == reply.end() ? base::Value() : *it;
  };
  p.statusCode = get("statusCode");
  p.pageCount = get("pageCount");
  p.last = get("last");
  p.previous = get("previous");
  p.next = get("next");
  p.pageSize = get("pageSize");
  p.totalNumber = get("totalNumber");
  p.pageNumber = get("pageNumber");
  p.first = get("first");
  p.curPageDataNumber = get("curPageDataNumber");
  return p;
}

std::shared_ptr<followingModel> followingModel::DictionaryToFollowingModel(
    const base::Value& row, const base::Value& responseObject) const {
  auto m = std::make_shared<followingModel>();
  // The cast to the base assigns the paging part alone; the row is set separately below.
  static_cast<WeCarePaging&>(*m) = WeCarePaging::of(responseObject);
  m->followerInfoDic = row;
  return m;
}

std::shared_ptr<followerModel> followerModel::DictionaryToFollowerModel(
    const base::Value& row, const base::Value& responseObject) const {
  auto m = std::make_shared<followerModel>();
  static_cast<WeCarePaging&>(*m) = WeCarePaging::of(responseObject);
  m->followingInfoArray = row;
  return m;
}
