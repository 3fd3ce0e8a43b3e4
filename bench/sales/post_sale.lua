-- POST /sales with 4 lines, every request under a fresh Idempotency-Key; one
-- sale in four is part-paid, so each opens a debt.
local token = os.getenv("TOKEN")
local branch = os.getenv("BRANCH")
local items = {}
for id in string.gmatch(os.getenv("ITEMS"), "%S+") do items[#items + 1] = id end

local counter = 0
local thread_tag = ""

setup = function(thread)
  thread:set("tag", tostring(math.random(1, 1e9)))
end

init = function()
  thread_tag = tag
end

local function body(partial)
  local lines = {}
  for i = 1, 4 do
    local unit = (i == 1) and "carton" or "piece"
    local price = (i == 1) and 1800 or 150
    lines[#lines + 1] = string.format(
      '{"itemId":"%s","quantity":1.25,"packageType":"%s","sellingPrice":%d,"discount":0}', items[i], unit, price)
  end
  local payment = partial
    and '"paymentMethod":"partial","amountPaid":500,"customerName":"Ada Obi","customerPhone":"0801"'
    or '"paymentMethod":"cash","customerName":"Walk-in Customer","customerPhone":""'
  return '{"items":[' .. table.concat(lines, ",") .. '],' .. payment ..
    ',"isSplitPayment":false,"branchId":"' .. branch ..
    '","customerEmail":"","globalDiscount":0,"customerType":"NORMAL","saveAsCustomer":false}'
end

local cash_body, partial_body

request = function()
  if not cash_body then cash_body, partial_body = body(false), body(true) end
  counter = counter + 1
  return wrk.format("POST", "/api/v1/sales", {
    ["Authorization"] = "Bearer " .. token,
    ["Content-Type"] = "application/json",
    ["Idempotency-Key"] = "bench-" .. thread_tag .. "-" .. counter,
  }, (counter % 4 == 0) and partial_body or cash_body)
end

dofile(os.getenv("BENCH_WRK") .. "/result.lua")
