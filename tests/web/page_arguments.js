// The test program's command line: the identifiers after the page's '?', joined by '&'.
Module['arguments'] = location.search.slice(1).split('&').filter(function(arg) { return arg !== ''; });
