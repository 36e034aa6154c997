/*
 * Starts loading the catalogues as a background job at construction; take() blocks until the job
 * ends and then moves the loaded catalogues out.
 */
#include "tracker/catalogue_preload.h"

#include <utility>

#include "rules/rules_catalogues.h"

CataloguePreload::CataloguePreload(std::string baseFolder) {
    job_.start([this, baseFolder = std::move(baseFolder)] {
        loaded_ = loadRulesCatalogues(baseFolder);
        return true;
    });
}

CataloguePreload::~CataloguePreload() = default;

std::unique_ptr<RulesCatalogues> CataloguePreload::take() {
    job_.wait();
    return std::move(loaded_);
}
