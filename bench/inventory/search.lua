-- GET /inventory?search=TERM with terms a cashier or clerk types: whole and partial words,
-- brand names, two-letter starts and parts of barcodes. Prints p50/p99 and requests/s at the end.
local terms = {"rice", "mil", "soap", "noodl", "golden", "royal%20t", "sugar%201kg", "ju", "co", "tomato",
               "corned", "2000000", "00012", "detergent", "star%20oil", "#4242", "lotion", "eko", "ba", "peanuts"}
local token = os.getenv("TOKEN")
local i = 0

request = function()
  i = i + 1
  local term = terms[(i % #terms) + 1]
  return wrk.format("GET", "/api/v1/inventory?page=1&limit=20&search=" .. term,
                    {["Authorization"] = "Bearer " .. token})
end

dofile(os.getenv("BENCH_WRK") .. "/result.lua")
