-- GET /inventory?search=TERM where no term repeats within a run: case variants of product words,
-- each matching about 2,000 items, so every request finds and orders its matches afresh instead
-- of reusing a remembered search. Prints p50/p99 and requests/s at the end.
local words = {"detergent", "cornflakes", "toothpaste"}
local token = os.getenv("TOKEN")
local i = 0

local function variant(word, n)
  local out = {}
  for k = 1, #word do
    local c = word:sub(k, k)
    if math.floor(n / 2 ^ (k - 1)) % 2 == 1 then c = c:upper() end
    out[k] = c
  end
  return table.concat(out)
end

request = function()
  i = i + 1
  local word = words[(i % #words) + 1]
  local term = variant(word, math.floor(i / #words) % (2 ^ #word))
  return wrk.format("GET", "/api/v1/inventory?page=1&limit=20&search=" .. term,
                    {["Authorization"] = "Bearer " .. token})
end

dofile(os.getenv("BENCH_WRK") .. "/result.lua")
