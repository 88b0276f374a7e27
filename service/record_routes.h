#pragma once
// The pages made for a visitor's browser: the home page (/), the public record (/record) and
// its downloads (/record.csv, /record.json), and their stylesheet (/site.css). Each carries a
// strict Content-Security-Policy, Cache-Control and an entity tag that changes when a
// commitment is stored or a period is drawn.
#include "service/router.h"
#include "service/service_context.h"

namespace velmora::service {

void registerRecordRoutes(Router& router, ServiceContext& context);

} // namespace velmora::service
