-- wrk script: POST search_teardowns with a rotating set of realistic queries; SEARCH_QUERIES=30
-- rotates through 30: exact models, typos, shorthand, bare brands and families, work words,
-- sentences, and names the library lacks.
local queries = {"iPhone 13", "ipohne 13", "galaxy s21 ultra", "gopro hero 9", "ps5", "macbok air m2",
                 "iphone x battery replacement", "steam deck", "samsung", "thinkpad t480"}
if os.getenv("SEARCH_QUERIES") == "30" then
  queries = {
    "iPhone 13", "ipohne 13", "iphone", "galaxy s21 ultra", "samsung", "gopro hero 9", "ps5",
    "playstation 5", "macbok air m2", "thinkpad t480", "steam deck", "nintendo switch",
    "xbox controller", "dji mini 3", "apple watch series 6", "iphone x battery replacement",
    "battery replacement", "screen replacement teardown",
    "the best way to fix my phone battery replacement screen", "pixel 7a", "kindle paperwhite",
    "???", "zzzz unknown device", "IPHONE 13", "iphone 13 mini", "galaxy tab s8", "switch oled",
    "macbook pro 14 battery", "how do i open a ps4 controller", "fairphone 5"}
end
local i = 0
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["apikey"] = os.getenv("APIKEY")
wrk.headers["Authorization"] = "Bearer " .. os.getenv("TOKEN")
request = function()
  i = i % #queries + 1
  return wrk.format(nil, nil, nil, '{"q":"' .. queries[i] .. '","max_results":8}')
end
