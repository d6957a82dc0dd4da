#include "core/controls/RawHIDProbe.h"

#include <limits>

namespace corvane {

namespace {

int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

}  // namespace

Json RawHIDProbeElementDescriptor::toJson() const {
  Json o = Json::object();
  o["cookie"] = cookie;
  o["usagePage"] = usagePage;
  o["usage"] = usage;
  o["reportID"] = reportID;
  o["elementType"] = elementType;
  putOptional(o, "collectionUsagePage", collectionUsagePage);
  putOptional(o, "collectionUsage", collectionUsage);
  o["logicalMinimum"] = logicalMinimum;
  o["logicalMaximum"] = logicalMaximum;
  return o;
}

RawHIDProbeElementDescriptor RawHIDProbeElementDescriptor::fromJson(const JsonIn& in) {
  in.requireObject();
  RawHIDProbeElementDescriptor d;
  d.cookie = in.required<int64_t>("cookie");
  d.usagePage = in.required<int64_t>("usagePage");
  d.usage = in.required<int64_t>("usage");
  d.reportID = in.required<int64_t>("reportID");
  d.elementType = in.required<std::string>("elementType");
  d.collectionUsagePage = in.optional<int64_t>("collectionUsagePage");
  d.collectionUsage = in.optional<int64_t>("collectionUsage");
  d.logicalMinimum = in.required<int64_t>("logicalMinimum");
  d.logicalMaximum = in.required<int64_t>("logicalMaximum");
  return d;
}

Json RawHIDProbeEndpointInventory::toJson() const {
  Json o = Json::object();
  o["endpointID"] = endpointID;
  putOptional(o, "vendorID", vendorID);
  putOptional(o, "productID", productID);
  putOptional(o, "product", product);
  putOptional(o, "manufacturer", manufacturer);
  putOptional(o, "transport", transport);
  putOptional(o, "locationID", locationID);
  putOptional(o, "registryToken", registryToken);
  putOptional(o, "primaryUsagePage", primaryUsagePage);
  putOptional(o, "primaryUsage", primaryUsage);
  putOptional(o, "maximumInputReportSize", maximumInputReportSize);
  o["elementCount"] = elementCount;
  o["elementsTruncated"] = elementsTruncated;
  o["elements"] = corvane::toJson(elements);
  return o;
}

RawHIDProbeEndpointInventory RawHIDProbeEndpointInventory::fromJson(const JsonIn& in) {
  in.requireObject();
  RawHIDProbeEndpointInventory e;
  e.endpointID = in.required<std::string>("endpointID");
  e.vendorID = in.optional<int64_t>("vendorID");
  e.productID = in.optional<int64_t>("productID");
  e.product = in.optional<std::string>("product");
  e.manufacturer = in.optional<std::string>("manufacturer");
  e.transport = in.optional<std::string>("transport");
  e.locationID = in.optional<int64_t>("locationID");
  e.registryToken = in.optional<std::string>("registryToken");
  e.primaryUsagePage = in.optional<int64_t>("primaryUsagePage");
  e.primaryUsage = in.optional<int64_t>("primaryUsage");
  e.maximumInputReportSize = in.optional<int64_t>("maximumInputReportSize");
  e.elementCount = in.required<int64_t>("elementCount");
  e.elementsTruncated = in.required<bool>("elementsTruncated");
  e.elements = in.required<std::vector<RawHIDProbeElementDescriptor>>("elements");
  return e;
}

RawHIDProbeRecord::RawHIDProbeRecord(Uuid id, double timestamp, std::string endpointID, RawHIDProbeSource source,
                                     RawHIDProbeClassification classification,
                                     std::optional<int64_t> primaryUsagePage, std::optional<int64_t> primaryUsage,
                                     std::optional<int64_t> reportID, std::optional<int64_t> reportLength,
                                     std::optional<std::string> rawBytesHex, bool rawBytesTruncated,
                                     std::optional<int64_t> elementCookie, std::optional<int64_t> elementUsagePage,
                                     std::optional<int64_t> elementUsage, std::optional<int64_t> collectionUsagePage,
                                     std::optional<int64_t> collectionUsage, std::optional<int64_t> integerValue,
                                     int64_t repeatCount)
    : id(id),
      timestamp(timestamp),
      endpointID(std::move(endpointID)),
      source(source),
      classification(classification),
      primaryUsagePage(primaryUsagePage),
      primaryUsage(primaryUsage),
      reportID(reportID),
      reportLength(reportLength),
      rawBytesHex(std::move(rawBytesHex)),
      rawBytesTruncated(rawBytesTruncated),
      elementCookie(elementCookie),
      elementUsagePage(elementUsagePage),
      elementUsage(elementUsage),
      collectionUsagePage(collectionUsagePage),
      collectionUsage(collectionUsage),
      integerValue(integerValue),
      repeatCount(repeatCount < 1 ? 1 : repeatCount) {}

bool RawHIDProbeRecord::canCoalesce(const RawHIDProbeRecord& other) const {
  return source == RawHIDProbeSource::inputReport && other.source == RawHIDProbeSource::inputReport &&
         endpointID == other.endpointID && reportID == other.reportID && reportLength == other.reportLength &&
         classification == other.classification && rawBytesHex == other.rawBytesHex &&
         rawBytesTruncated == other.rawBytesTruncated;
}

Json RawHIDProbeRecord::toJson() const {
  Json o = Json::object();
  o["id"] = corvane::toJson(id);
  o["timestamp"] = corvane::toJson(timestamp);
  o["endpointID"] = endpointID;
  o["source"] = corvane::toJson(source);
  o["classification"] = corvane::toJson(classification);
  putOptional(o, "primaryUsagePage", primaryUsagePage);
  putOptional(o, "primaryUsage", primaryUsage);
  putOptional(o, "reportID", reportID);
  putOptional(o, "reportLength", reportLength);
  putOptional(o, "rawBytesHex", rawBytesHex);
  o["rawBytesTruncated"] = rawBytesTruncated;
  putOptional(o, "elementCookie", elementCookie);
  putOptional(o, "elementUsagePage", elementUsagePage);
  putOptional(o, "elementUsage", elementUsage);
  putOptional(o, "collectionUsagePage", collectionUsagePage);
  putOptional(o, "collectionUsage", collectionUsage);
  putOptional(o, "integerValue", integerValue);
  o["repeatCount"] = repeatCount;
  return o;
}

RawHIDProbeRecord RawHIDProbeRecord::fromJson(const JsonIn& in) {
  in.requireObject();
  RawHIDProbeRecord r;
  r.id = in.required<Uuid>("id");
  r.timestamp = in.required<double>("timestamp");
  r.endpointID = in.required<std::string>("endpointID");
  r.source = in.required<RawHIDProbeSource>("source");
  r.classification = in.required<RawHIDProbeClassification>("classification");
  r.primaryUsagePage = in.optional<int64_t>("primaryUsagePage");
  r.primaryUsage = in.optional<int64_t>("primaryUsage");
  r.reportID = in.optional<int64_t>("reportID");
  r.reportLength = in.optional<int64_t>("reportLength");
  r.rawBytesHex = in.optional<std::string>("rawBytesHex");
  r.rawBytesTruncated = in.required<bool>("rawBytesTruncated");
  r.elementCookie = in.optional<int64_t>("elementCookie");
  r.elementUsagePage = in.optional<int64_t>("elementUsagePage");
  r.elementUsage = in.optional<int64_t>("elementUsage");
  r.collectionUsagePage = in.optional<int64_t>("collectionUsagePage");
  r.collectionUsage = in.optional<int64_t>("collectionUsage");
  r.integerValue = in.optional<int64_t>("integerValue");
  r.repeatCount = in.required<int64_t>("repeatCount");
  return r;
}

RawHIDProbeSnapshot::RawHIDProbeSnapshot(Uuid captureID, Date startedAt,
                                         std::vector<RawHIDProbeEndpointInventory> endpoints,
                                         std::vector<RawHIDProbeRecord> records, int64_t droppedRecordCount)
    : RawHIDProbeSnapshot(captureID, startedAt, std::nullopt, std::move(endpoints), std::move(records),
                          droppedRecordCount) {}

RawHIDProbeSnapshot::RawHIDProbeSnapshot(Uuid captureID, Date startedAt, std::optional<Date> endedAt,
                                         std::vector<RawHIDProbeEndpointInventory> endpoints,
                                         std::vector<RawHIDProbeRecord> records, int64_t droppedRecordCount)
    : captureID(captureID),
      startedAt(startedAt),
      endedAt(endedAt),
      endpoints(std::move(endpoints)),
      records(std::move(records)),
      droppedRecordCount(droppedRecordCount < 0 ? 0 : droppedRecordCount) {}

void RawHIDProbeSnapshot::append(const RawHIDProbeRecord& record) {
  if (endedAt) return;
  if (!records.empty() && records.back().canCoalesce(record)) {
    records.back().repeatCount = saturatingAdd(records.back().repeatCount, record.repeatCount);
  } else if (static_cast<int64_t>(records.size()) >= RawHIDProbeSamplingPolicy::maximumRecordCount) {
    droppedRecordCount = saturatingAdd(droppedRecordCount, record.repeatCount);
  } else {
    records.push_back(record);
  }
}

Json RawHIDProbeSnapshot::toJson() const {
  Json o = Json::object();
  o["captureID"] = corvane::toJson(captureID);
  o["startedAt"] = corvane::toJson(startedAt);
  putOptional(o, "endedAt", endedAt);
  o["endpoints"] = corvane::toJson(endpoints);
  o["records"] = corvane::toJson(records);
  o["droppedRecordCount"] = droppedRecordCount;
  return o;
}

RawHIDProbeSnapshot RawHIDProbeSnapshot::fromJson(const JsonIn& in) {
  in.requireObject();
  RawHIDProbeSnapshot s;
  s.captureID = in.required<Uuid>("captureID");
  s.startedAt = in.required<Date>("startedAt");
  s.endedAt = in.optional<Date>("endedAt");
  s.endpoints = in.required<std::vector<RawHIDProbeEndpointInventory>>("endpoints");
  s.records = in.required<std::vector<RawHIDProbeRecord>>("records");
  s.droppedRecordCount = in.required<int64_t>("droppedRecordCount");
  return s;
}

bool RawHIDProbeSamplingPolicy::shouldEmitPointerMotion(std::optional<double> lastEmission, double timestamp) {
  return !lastEmission || timestamp - *lastEmission >= pointerMotionMinimumInterval;
}

}  // namespace corvane
