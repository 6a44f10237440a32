-- wrk script: POST search_teardowns with a rotating set of realistic queries.
local queries = {"iPhone 13", "ipohne 13", "galaxy s21 ultra", "gopro hero 9", "ps5", "macbok air m2",
                 "iphone x battery replacement", "steam deck", "samsung", "thinkpad t480"}
local i = 0
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["apikey"] = os.getenv("APIKEY")
wrk.headers["Authorization"] = "Bearer " .. os.getenv("TOKEN")
request = function()
  i = i % #queries + 1
  return wrk.format(nil, nil, nil, '{"q":"' .. queries[i] .. '","max_results":8}')
end
