// The host side the fuzz targets share: a document opened in a new host
// application with every top-level item selected, as `norv` opens artwork.
#pragma once

#include <memory>

#include "hostapp/document.h"

namespace norv::fuzz {

// The application is registered under its class id while the returned
// object lives.
inline std::unique_ptr<automation::ClassRegistration> OpenInHost(
    const std::shared_ptr<hostapp::Document>& document) {
  document->selection = document->TopLevelItems();
  auto application = std::make_shared<hostapp::Application>();
  application->Open(document);
  return hostapp::RegisterApplication(std::move(application));
}

}  // namespace norv::fuzz
