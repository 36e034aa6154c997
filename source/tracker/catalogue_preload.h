#pragma once
// The rules catalogues loaded on a thread of their own from the program's start, beside the
// window's and the drawing device's creation, and handed whole to the main menu, which needs them
// only once it loads.
#include <memory>
#include <string>

#include "app/background_job.h"

struct RulesCatalogues;

class CataloguePreload {
public:
    // Starts loading every catalogue under baseFolder (the folder that holds "Data/").
    explicit CataloguePreload(std::string baseFolder);
    // Waits for a load still running (defined where the catalogues' type is whole).
    ~CataloguePreload();
    CataloguePreload(const CataloguePreload&) = delete;
    CataloguePreload& operator=(const CataloguePreload&) = delete;

    // Waits for the load to end and hands its catalogues over; null once they were taken.
    std::unique_ptr<RulesCatalogues> take();

private:
    // Written by the job before it ends, read once it is joined; declared before the job, so a
    // load still running is waited for before they go.
    std::unique_ptr<RulesCatalogues> loaded_;
    BackgroundJob job_;
};
