/*
 * Declares the conversions from stored marks to JSON objects; each result holds its own copies of
 * the strings, so it may outlive the struct it came from.
 */
#pragma once
#include <boost/json/object.hpp>
#include <vector>

#include "scripture/marks/store.hpp"

namespace orvanta::scripture {

boost::json::object highlight_json(const Highlight& highlight);
boost::json::object annotation_json(const Annotation& annotation);
boost::json::object collection_json(const Collection& collection);
// Follows verse.book to reach the book's id, so the pointer must be set.
boost::json::object collection_verse_json(const CollectionVerse& verse);
// The collection with its verses (CollectionDetail).
boost::json::object collection_detail_json(const Collection& collection, const std::vector<CollectionVerse>& verses);

}  // namespace orvanta::scripture
