-- Register modules (8-bit and 1-bit) against the "register" steps of the shared behaviour
-- table, named by the generic table.
library ieee;
use ieee.std_logic_1164.all;
use std.textio.all;

entity tb_register is
  generic (table : string := "module_behaviour.tbl");
end entity tb_register;

architecture sim of tb_register is
  signal CLK, RST, ENB, DIN1, DOUT1 : std_logic := '0';
  signal DIN, DOUT : std_logic_vector(7 downto 0) := (others => '0');
begin
  dut8 : entity work.plg_register_w8
    port map (CLK => CLK, RST => RST, ENB => ENB, DIN => DIN, DOUT => DOUT);
  dut1 : entity work.plg_register_w1
    port map (CLK => CLK, RST => RST, ENB => ENB, DIN => DIN1, DOUT => DOUT1);

  process
    file steps_file : text;
    variable status : file_open_status;
    variable l : line;
    variable tag, action : string(1 to 16);
    variable tag_len, action_len : natural;
    variable rst_v, enb_v, din1_v, want1 : std_logic;
    variable din_v, want8 : std_logic_vector(7 downto 0);
    variable row, steps, errors : natural := 0;
  begin
    file_open(status, steps_file, table, read_mode);
    assert status = open_ok report "FAIL: cannot open the behaviour table " & table
      severity failure;
    while not endfile(steps_file) loop
      readline(steps_file, l);
      row := row + 1;
      sread(l, tag, tag_len);
      if tag_len > 0 and tag(1 to tag_len) = "register" then
        sread(l, action, action_len);
        read(l, rst_v);
        read(l, enb_v);
        read(l, din_v);
        read(l, din1_v);
        read(l, want8);
        read(l, want1);
        steps := steps + 1;
        RST <= rst_v;
        ENB <= enb_v;
        DIN <= din_v;
        DIN1 <= din1_v;
        wait for 2 ns;
        if action(1 to action_len) = "tick" then
          CLK <= '1';
          wait for 5 ns;
          CLK <= '0';
        end if;
        wait for 3 ns;
        if DOUT /= want8 or DOUT1 /= want1 then
          report "FAIL line " & integer'image(row) & ": DOUT=" & to_string(DOUT) & " DOUT1=" &
            to_string(DOUT1) & ", expected " & to_string(want8) & " " & to_string(want1)
            severity error;
          errors := errors + 1;
        end if;
      end if;
    end loop;
    file_close(steps_file);
    if steps = 0 then
      report "FAIL: no register steps in " & table severity error;
    elsif errors = 0 then
      report "PASS";
    else
      report "FAIL: " & integer'image(errors) & " errors" severity error;
    end if;
    wait;
  end process;
end architecture sim;
