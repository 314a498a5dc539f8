# Settings of the game's build: identifiers on the stores, the analytics services and the social
# network, the hosts of the remote documents and the maker's pages, and the feedback address. They live here, outside the C++ sources, and reach the game
# through a generated file that only game/BuildSettings.cpp reads. Give other values with
# -DNAME=VALUE at configure time; the defaults are this build's. The servers the game asks by itself
# (files, ads, analytics, the maker's web host, the social network's Graph address) are empty by
# default: a build without them makes no request to them, and each service answers as if its
# server had nothing to give. A deployment sets them (see the README).

# A build folder configured while these servers had placeholder defaults keeps them in its cache:
# those placeholders are cleared, so the folder builds what a fresh one does.
foreach(server FILE_SERVER ADS_SERVER ANALYTICS_SERVER WEB_HOST SOCIAL_GRAPH_URL)
    if(POTTLEBROOK_${server} MATCHES "^https://(files|ads|analytics|www|graph)\\.example\\.com/?$")
        unset(POTTLEBROOK_${server} CACHE)
    endif()
endforeach()

set(POTTLEBROOK_BUNDLE_ID "com.example.pottlebrook" CACHE STRING
    "Bundle identifier: the Android package name and the prefix of every store product id")
set(POTTLEBROOK_APPSTORE_ID "900000001" CACHE STRING "The game's identifier on the Apple store")
set(POTTLEBROOK_FILE_SERVER "" CACHE STRING
    "Scheme and host of the file server that holds the remote product document")
set(POTTLEBROOK_ADS_SERVER "" CACHE STRING
    "Scheme and host of the server of the ad configuration documents")
set(POTTLEBROOK_ANALYTICS_SERVER "" CACHE STRING
    "Scheme and host of the server of the analytics sampling document")
set(POTTLEBROOK_DOWNLOAD_URL "https://link.example.com/redirect-ladlewick" CACHE STRING
    "The game's download address, linked from the dish-photo mail")
set(POTTLEBROOK_ANALYTICS_KEY_ANDROID "HJT5QXWB8LRZ2MC7PDKN" CACHE STRING "Analytics application key, Google store")
set(POTTLEBROOK_ANALYTICS_KEY_IOS "ZRN4DPKQ9WXC3TLM6BHJ" CACHE STRING "Analytics application key, Apple store")
set(POTTLEBROOK_ANALYTICS_KEY_AMAZON "QMWZ7K2TLXH6PRD3NCAF" CACHE STRING "Analytics application key, Amazon store")
set(POTTLEBROOK_PROPERTY_ID_IOS "WA-40517293-11" CACHE STRING "Web-analytics property id, Apple store")
set(POTTLEBROOK_PROPERTY_ID_ANDROID "WA-40517293-12" CACHE STRING "Web-analytics property id, Google store")
set(POTTLEBROOK_PROPERTY_ID_AMAZON "WA-40517293-13" CACHE STRING "Web-analytics property id, Amazon store")
set(POTTLEBROOK_PROPERTY_ID_MICROSOFT "WA-40517293-14" CACHE STRING "Web-analytics property id, Microsoft store")
set(POTTLEBROOK_SOCIAL_APP_ID "" CACHE STRING "The game's application id on the social network")
set(POTTLEBROOK_WEB_HOST "" CACHE STRING "Host of the maker's pages and documents")
set(POTTLEBROOK_SOCIAL_GRAPH_URL "" CACHE STRING "The social network's Graph base address")
set(POTTLEBROOK_SOCIAL_PAGE_ID "" CACHE STRING "The maker's page identifier on the social network")
set(POTTLEBROOK_SOCIAL_PAGE_URL "https://www.example.com/social" CACHE STRING
    "The maker's page on the social network's web site")
set(POTTLEBROOK_MORE_GAMES_URL "https://www.example.com/more-games" CACHE STRING "The more-games page")
set(POTTLEBROOK_TERMS_OF_SERVICE_URL "https://terms.example.com/" CACHE STRING
    "Base address of the maker's terms-of-service page (the root path of its host)")
set(POTTLEBROOK_PRIVACY_POLICY_URL "https://privacy.example.com/" CACHE STRING
    "Base address of the maker's privacy-policy page (the root path of its host)")
set(POTTLEBROOK_APP_STORE_WEB_HOST "apps.store.example.com" CACHE STRING
    "Host of the App Store's public web pages of apps (store links of the more-games page)")
set(POTTLEBROOK_PLAY_STORE_WEB_HOST "play.store.example.com" CACHE STRING
    "Host of the Play store's public web pages (store links of the more-games page)")
set(POTTLEBROOK_INTER_APP_AUTHORITY "maker-apps" CACHE STRING
    "Authority word of the launch URLs between the maker's apps (the same in all of them)")
set(POTTLEBROOK_URL_SCHEME "pottlebrook" CACHE STRING
    "The URL scheme that opens the game (its launch URLs; the desktop entry registers it)")
set(POTTLEBROOK_FEEDBACK_ADDRESS "feedback@example.com" CACHE STRING "Address of the feedback mail")

configure_file("${PROJECT_SOURCE_DIR}/cmake/GameBuildSettings.inc.in"
               "${PROJECT_BINARY_DIR}/generated/GameBuildSettings.inc" @ONLY)

# The build-settings record the library reads ("QVBuildSettings.json" in the resource folder): the
# version name and the version code, a whole number that rises with every released build.
set(POTTLEBROOK_VERSION "1.0" CACHE STRING "The build's version name")
set(POTTLEBROOK_VERSION_CODE "2" CACHE STRING "The build's version code, a whole number")
configure_file("${PROJECT_SOURCE_DIR}/cmake/QVBuildSettings.json.in" "${POTTLEBROOK_RESOURCE_DIR}/QVBuildSettings.json"
               @ONLY)
