-- GET /invoices/INV-n/pdf, n taking each of the first COUNT numbers in turn.
local token = os.getenv("TOKEN")
local count = tonumber(os.getenv("COUNT"))
local n = 0

request = function()
  n = (n + 1) % count
  return wrk.format("GET", "/api/v1/invoices/INV-" .. n .. "/pdf", {["Authorization"] = "Bearer " .. token})
end

dofile(os.getenv("BENCH_WRK") .. "/result.lua")
